/*
 * Helpers for rotations, back-and-forth timing and layer names that give a usable result for
 * degenerate input.
 */
#include "enemies/Motion.h"

#include "platform/core/World.h"
#include "platform/physics/Physics.h"

#include <cmath>

namespace tf {

quat lookRotationOr(const vec3& direction, const quat& current, const vec3& up) {
    // Written as a negation so that a NaN length also returns current.
    if (!(glm::length(direction) > 1e-6f)) return current;
    return lookRotation(direction, up);
}

float angleBetween(const quat& a, const quat& b) {
    // q and -q are the same rotation; abs picks the shorter angle.
    float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return glm::degrees(2.0f * std::acos(glm::clamp(d, 0.0f, 1.0f)));
}

quat rotateTowards(const quat& from, const quat& to, float maxDegrees) {
    float angle = angleBetween(from, to);
    // Returning early for tiny angles also keeps the division below away from zero. For 90 degrees
    // apart and a limit of 1.8, the fraction is 0.02.
    if (angle <= 1e-4f || angle <= maxDegrees) return glm::normalize(to);
    if (maxDegrees <= 0) return from;
    return glm::normalize(glm::slerp(glm::normalize(from), glm::normalize(to), maxDegrees / angle));
}

quat slerpClamped(const quat& from, const quat& to, float t) {
    return glm::normalize(glm::slerp(glm::normalize(from), glm::normalize(to), glm::clamp(t, 0.0f, 1.0f)));
}

float pingPong(float t, float length) {
    if (!(length > 0)) return 0;
    float period = 2 * length;
    float m = std::fmod(t, period);
    // fmod keeps the sign: for t -0.5 and length 1, m becomes 1.5 and the result 0.5.
    if (m < 0) m += period;
    return m <= length ? m : period - m;
}

std::string otherLayerName(World& world, const Collision& collision) {
    Entity* other = world.get(collision.otherEntity);
    if (!other) return {};
    return Physics::layerToName(world, other->layer());
}

} // namespace tf
