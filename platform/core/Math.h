#pragma once
// Maths types shared by the engine: GLM vectors and quaternions, Euler angles in degrees
// applied Z, then X, then Y (roll, pitch, yaw), as the game's content expects.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tf {

using vec2 = glm::vec2;
using vec3 = glm::vec3;
using vec4 = glm::vec4;
using quat = glm::quat;
using mat4 = glm::mat4;

/// Rotation from Euler angles in degrees (z first, then x, then y).
quat quatFromEuler(const vec3& degrees);
/// Euler angles in degrees (each in [0, 360)) of a rotation; inverse of quatFromEuler.
vec3 eulerFromQuat(const quat& q);
/// Angle in degrees between two directions (0 when either is zero).
float angleBetween(const vec3& a, const vec3& b);
/// Rotation that looks along `forward` (+z) with `up` as close to up as possible.
quat lookRotation(const vec3& forward, const vec3& up = vec3(0, 1, 0));
/// The rotation looking along `direction`; a zero direction (an agent standing still, a
/// target on the same spot) keeps `current` instead of an arbitrary rotation.
quat lookRotationOr(const vec3& direction, const quat& current, const vec3& up = vec3(0, 1, 0));

// Bounded turns. Both forms share one set of edge cases: a zero goal (a zero vector, a zero
// quaternion) turns nothing, a zero start quaternion counts as no rotation; a turn of at most `maxDegrees` reaches the goal exactly (no
// overshoot); a negative `maxDegrees` counts as 0; opposite directions turn about an axis at
// right angles, the vertical one first.

/// Angle in degrees between two rotations (0 to 180; 0 when either is zero).
float angleBetween(const quat& a, const quat& b);
/// `from` turned towards `to` by at most `maxDegrees` along the shortest arc, normalised.
quat rotateTowards(const quat& from, const quat& to, float maxDegrees);
/// `from` turned towards `to` by at most `maxDegrees`, keeping the length of `from`.
vec3 rotateTowards(const vec3& from, const vec3& to, float maxDegrees);
/// Spherical interpolation with the factor clamped to [0, 1].
quat slerpClamped(const quat& from, const quat& to, float t);
/// The triangle wave of `t` with the given length: rises from 0 to `length`, falls back to 0.
float pingPong(float t, float length);

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

} // namespace tf
