#pragma once
// Turning helpers shared by the turrets, launchers and interceptors: bounded turns of
// directions and rotations.
#include "platform/core/Math.h"

#include <optional>

namespace tf {
class Transform;
}

namespace tf::aim {

/// `from` turned toward `to` by at most maxDegrees, keeping the length of `from`. A zero
/// `to` leaves `from` as it is; opposite directions turn about any perpendicular axis.
vec3 rotateTowards(const vec3& from, const vec3& to, float maxDegrees);

/// `from` turned toward `to` by at most maxDegrees along the shortest arc.
quat rotateTowards(const quat& from, const quat& to, float maxDegrees);

/// Angle in degrees between two rotations (0 to 180).
float angleBetween(const quat& a, const quat& b);

/// Turns a pivot's local rotation toward looking along `d` (in its parent's frame, up as
/// close to +Y as it goes) by at most maxDegrees. With a limit, `d` is first held within that
/// many degrees of the rest forward axis (0, 0, 1).
void turnPivot(Transform& pivot, vec3 d, std::optional<float> limit, float maxDegrees);

} // namespace tf::aim
