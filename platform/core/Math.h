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

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

} // namespace tf
