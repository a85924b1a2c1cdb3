/*
 * Holds the wanted direction inside the limit cone first, then turns the pivot one bounded step
 * towards it.
 */
#include "airdefence/AimMath.h"

#include "platform/core/Transform.h"

namespace tf::aim {

void turnPivot(Transform& pivot, vec3 d, std::optional<float> limit, float maxDegrees) {
    if (limit) d = rotateTowards(vec3(0, 0, 1), d, *limit);
    const quat want = lookRotation(d, vec3(0, 1, 0));
    pivot.setLocalRotation(rotateTowards(pivot.localRotation(), want, maxDegrees));
}

} // namespace tf::aim
