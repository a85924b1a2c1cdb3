/*
 * Caches the tagged entity in target, so the per-frame update searches the world only while that
 * reference is empty; the op searches regardless.
 */
#include "player/FireDetectCar.h"

#include "platform/core/World.h"
#include "platform/packages/ballistics/BulletGun.h"

namespace tf {

TF_COMPONENT(FireDetectCar, Component) {
    t.field("target", &FireDetectCar::target).field("guns", &FireDetectCar::guns).op("findtarget", &FireDetectCar::findtarget);
}

void FireDetectCar::findtarget() { target = EntityRef(world().findWithTag("PlayerCar")); }

void FireDetectCar::update() {
    if (!target) findtarget();
}

} // namespace tf
