/*
 * Rotates the entity by rate times frame time: at 30, a 0.1 s frame turns it 3 degrees.
 */
#include "frontend/TurnTable.h"

#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(TurnTable, Component) {
    t.field("degreesPerSecond", &TurnTable::degreesPerSecond);
}

void TurnTable::update() {
    transform().rotate(vec3(0, 1, 0), degreesPerSecond * world().time().deltaTime());
}

} // namespace tf
