/*
 * Scales the spin by the frame time, so a _speed of 100 completes a turn in 3.6 s.
 */
#include "player/PropellerRotator.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(PropellerRotator, Component) {
    t.field("_speed", &PropellerRotator::_speed);
}

void PropellerRotator::update() {
    transform().rotate(vec3(0, 0, 1), _speed * world().time().deltaTime());
}

} // namespace tf
