/*
 * Fires salvos on a timer: update() asks launchDue whether one is due, and FireMissile() copies
 * the template at each spot's position and rotation.
 */
#include "enemies/LaunchMissile.h"

#include "enemies/Missile.h"
#include "enemies/VehicleHits.h"
#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(LaunchMissile, Component) {
    t.field("Target", &LaunchMissile::Target)
        .field("Missile", &LaunchMissile::Missile)
        .field("LaunchSpot", &LaunchMissile::LaunchSpot)
        .field("MissileFireRate", &LaunchMissile::MissileFireRate)
        .field("Fire", &LaunchMissile::Fire)
        .field("nextlaunch", &LaunchMissile::nextlaunch)
        .op("FireMissile", &LaunchMissile::FireMissile);
}

void LaunchMissile::update() {
    if (launchDue(world(), Key::LeftShift, Fire, nextlaunch, MissileFireRate)) FireMissile();
}

void LaunchMissile::FireMissile() {
    // Missile here is the template member, which hides the class of that name; hence tf::Missile
    // below.
    Entity* source = Missile.get();
    if (!source) return;
    for (auto& spot : LaunchSpot) {
        Entity* at = spot.get();
        // An empty spot is skipped and the others still fire.
        if (!at) continue;
        Entity* copy = world().instantiate(*source, at->transform().position(), at->transform().rotation());
        // Each copy gets its own Target, so changing the launcher's later does not redirect it.
        if (!copy) continue;
        // The copy's launch runs at its start, after this.
        if (auto* m = copy->getComponent<tf::Missile>()) m->Target = Target;
    }
}

} // namespace tf
