/*
 * Turns the entity by Speed times the frame time, so the pace does not depend on the frame rate.
 */
#include "enemies/RadarRotation.h"

#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(RadarRotation, Component) { t.field("Speed", &RadarRotation::Speed); }

void RadarRotation::update() {
    transform().rotate(vec3(0, 1, 0), Speed * world().time().deltaTime(), Space::Self);
}

} // namespace tf
