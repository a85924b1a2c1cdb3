/*
 * Limits turns of directions and rotations to a largest angle per call; turnPivot combines both
 * kinds to move a pivot within its limit.
 */
#include "airdefence/AimMath.h"

#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace tf::aim {

vec3 rotateTowards(const vec3& from, const vec3& to, float maxDegrees) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lt < 1e-9f || lf < 1e-9f) return from;
    const vec3 a = from / lf, b = to / lt;
    // Rounding can push the dot product just past 1, where acos gives NaN.
    const float angle = std::acos(std::clamp(glm::dot(a, b), -1.f, 1.f));
    const float step = glm::radians(std::max(maxDegrees, 0.f));
    if (angle <= step) return b * lf;
    vec3 axis = glm::cross(a, b);
    if (glm::length(axis) < 1e-6f) {
        // Opposite: any axis at right angles serves, the vertical one first.
        axis = glm::cross(a, vec3(0, 1, 0));
        if (glm::length(axis) < 1e-6f) axis = glm::cross(a, vec3(1, 0, 0));
    }
    return glm::angleAxis(step, glm::normalize(axis)) * a * lf;
}

float angleBetween(const quat& a, const quat& b) {
    // A quaternion and its negative are the same rotation, so the sign is dropped.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
    return glm::degrees(2.f * std::acos(d));
}

quat rotateTowards(const quat& from, const quat& to, float maxDegrees) {
    const float angle = angleBetween(from, to);
    if (angle < 1e-4f) return to;
    // With 90 degrees to go and 30 allowed, t is 1/3; the early return above keeps the divisor
    // from being zero.
    const float t = std::min(1.f, std::max(maxDegrees, 0.f) / angle);
    return glm::normalize(glm::slerp(glm::normalize(from), glm::normalize(to), t));
}

void turnPivot(Transform& pivot, vec3 d, std::optional<float> limit, float maxDegrees) {
    // With a limit of 30, a direction 50 degrees off forward is held at 30.
    if (limit) d = rotateTowards(vec3(0, 0, 1), d, *limit);
    const quat want = lookRotation(d, vec3(0, 1, 0));
    pivot.setLocalRotation(rotateTowards(pivot.localRotation(), want, maxDegrees));
}

} // namespace tf::aim
