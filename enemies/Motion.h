#pragma once
// Small helpers the enemies share for turning and facing.
#include "platform/core/Math.h"

#include <string>

namespace tf {

class World;
struct Collision;

/// The rotation looking along `direction`; a zero direction (an agent standing still, a
/// target on the same spot) keeps `current` instead of an arbitrary rotation.
quat lookRotationOr(const vec3& direction, const quat& current, const vec3& up = vec3(0, 1, 0));

/// Turns `from` towards `to` by at most `maxDegrees` (reaching `to` when it is closer).
quat rotateTowards(const quat& from, const quat& to, float maxDegrees);

/// Spherical interpolation with the factor clamped to [0, 1].
quat slerpClamped(const quat& from, const quat& to, float t);

/// Angle in degrees between two rotations.
float angleBetween(const quat& a, const quat& b);

/// The triangle wave of `t` with the given length: rises from 0 to `length`, falls back to 0.
float pingPong(float t, float length);

/// The physics layer name of the collider that touched (empty when it has none).
std::string otherLayerName(World& world, const Collision& collision);

} // namespace tf
