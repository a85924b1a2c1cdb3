/*
 * Converts between Euler angles, directions and quaternions, and turns one rotation or direction
 * towards another by a bounded angle. Nothing here keeps state. Near-zero lengths are mostly
 * caught before a division or normalisation, which would otherwise yield NaN. Cosines and sines
 * are clamped before acos and asin, since rounding can carry them just past 1.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace tf {

quat quatFromEuler(const vec3& d) {
    vec3 r = glm::radians(d);
    quat qx = glm::angleAxis(r.x, vec3(1, 0, 0));
    quat qy = glm::angleAxis(r.y, vec3(0, 1, 0));
    quat qz = glm::angleAxis(r.z, vec3(0, 0, 1));
    return qy * qx * qz;
}

vec3 eulerFromQuat(const quat& qIn) {
    quat q = glm::normalize(qIn);
    // Inverse of R = Ry * Rx * Rz.
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    float sx = -m[2][1];
    sx = glm::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    // Near a pitch of 90 degrees either way, yaw and roll turn about the same axis and cannot be
    // told apart, so yaw takes the whole turn. Pitch 90, yaw 30, roll 10 comes back as about 90,
    // 20, 0.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    vec3 deg = glm::degrees(vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        deg[i] = std::fmod(deg[i], 360.0f);
        if (deg[i] < 0) deg[i] += 360.0f;
        // Adding 360 to a tiny negative angle can round to exactly 360, which has to read as 0.
        if (deg[i] >= 360.0f) deg[i] -= 360.0f;
    }
    return deg;
}

float angleBetween(const vec3& a, const vec3& b) {
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-15f || lb < 1e-15f) return 0.0f;
    float c = glm::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}

quat lookRotation(const vec3& forward, const vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return quat(1, 0, 0, 0);
    vec3 f = forward / len;
    vec3 r = glm::cross(up, f);
    // The cross product vanishes when up runs along f, so another axis stands in. Looking straight
    // up with the default up gives a right vector of -x.
    if (glm::length(r) < 1e-6f) r = glm::cross(vec3(0, 0, 1) == f ? vec3(1, 0, 0) : vec3(0, 0, 1), f);
    r = glm::normalize(r);
    vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

quat lookRotationOr(const vec3& direction, const quat& current, const vec3& up) {
    // Written as a negated test so that a NaN length keeps the current rotation too.
    if (!(glm::length(direction) > 1e-6f)) return current;
    return lookRotation(direction, up);
}

namespace {

bool isZero(const quat& q) {
    return !(glm::dot(q, q) > 1e-24f);
}

} // namespace

float angleBetween(const quat& a, const quat& b) {
    if (isZero(a) || isZero(b)) return 0.0f;
    // q and -q are the same rotation, so the sign of the dot product is dropped; acos gives half
    // the angle.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

quat rotateTowards(const quat& from, const quat& to, float maxDegrees) {
    if (isZero(to)) return isZero(from) ? quat(1, 0, 0, 0) : glm::normalize(from);
    const quat start = isZero(from) ? quat(1, 0, 0, 0) : glm::normalize(from);
    const float angle = angleBetween(start, to);
    if (angle <= 1e-4f || angle <= maxDegrees) return glm::normalize(to);
    if (maxDegrees <= 0) return start;
    // Turning 30 of 90 degrees interpolates by a third. The exits above keep the divisor from
    // being zero.
    return glm::normalize(glm::slerp(start, glm::normalize(to), maxDegrees / angle));
}

vec3 rotateTowards(const vec3& from, const vec3& to, float maxDegrees) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lt < 1e-9f || lf < 1e-9f) return from;
    const vec3 a = from / lf, b = to / lt;
    const float angle = std::acos(std::clamp(glm::dot(a, b), -1.f, 1.f));
    const float step = glm::radians(std::max(maxDegrees, 0.f));
    // Takes aligned vectors as well, so a vanishing cross product below means opposite ones.
    if (angle <= step) return b * lf;
    vec3 axis = glm::cross(a, b);
    if (glm::length(axis) < 1e-6f) {
        // Opposite: any axis at right angles serves, the vertical one first.
        axis = glm::cross(a, vec3(0, 1, 0));
        if (glm::length(axis) < 1e-6f) axis = glm::cross(a, vec3(1, 0, 0));
    }
    return glm::angleAxis(step, glm::normalize(axis)) * a * lf;
}

quat slerpClamped(const quat& from, const quat& to, float t) {
    return glm::normalize(glm::slerp(glm::normalize(from), glm::normalize(to), glm::clamp(t, 0.0f, 1.0f)));
}

float pingPong(float t, float length) {
    if (!(length > 0)) return 0;
    float period = 2 * length;
    float m = std::fmod(t, period);
    // fmod keeps the sign of t. With length 3, t = -1 becomes 5 and folds back to 1.
    if (m < 0) m += period;
    return m <= length ? m : period - m;
}

} // namespace tf
