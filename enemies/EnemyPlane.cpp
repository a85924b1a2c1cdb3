/*
 * Flies a circle by turning first, then advancing along the new heading.
 */
#include "enemies/EnemyPlane.h"

#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(EnemyPlane, Component) {
    t.field("Speed", &EnemyPlane::Speed).field("TurnRate", &EnemyPlane::TurnRate);
}

// At 20 units/s and 10 degrees/s a lap takes 36 s.
void EnemyPlane::fixedUpdate() {
    const float dt = world().time().fixedDeltaTime();
    transform().rotate(vec3(0, 1, 0), TurnRate * dt, Space::Self);
    transform().translate(vec3(0, 0, Speed * dt), Space::Self);
}

} // namespace tf
