#pragma once
// Turning a turret's or launcher's pivot: bounded turns of its local rotation (the turns
// themselves are the engine's, platform/core/Math.h).
#include "platform/core/Math.h"

#include <optional>

namespace tf {
class Transform;
}

namespace tf::aim {

/// Turns a pivot's local rotation toward looking along `d` (in its parent's frame, up as
/// close to +Y as it goes) by at most maxDegrees. With a limit, `d` is first held within that
/// many degrees of the rest forward axis (0, 0, 1).
void turnPivot(Transform& pivot, vec3 d, std::optional<float> limit, float maxDegrees);

} // namespace tf::aim
