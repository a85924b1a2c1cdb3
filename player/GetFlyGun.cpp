#include "player/GetFlyGun.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/packages/ballistics/BulletGun.h"

namespace tf {

TF_COMPONENT(GetFlyGun, Component) { t.field("flyguns", &GetFlyGun::flyguns).op("FlyShoot", &GetFlyGun::FlyShoot); }

void GetFlyGun::start() { collect(); }
void GetFlyGun::update() {
    collect();
    // Held, the fire input (the key or the panel's fire button) keeps the guns firing at
    // their own rate.
    if (!driven_) control = PlayerInput::launcher(world());
    if (!control.fire) return;
    for (auto& g : flyguns)
        if (Entity* e = g.get())
            if (auto* gun = e->getComponent<BulletGun>()) gun->Fire();
}

void GetFlyGun::collect() {
    auto found = world().findAllWithTag("flyGun");
    flyguns.resize(found.size());
    for (size_t i = 0; i < found.size(); ++i) flyguns[i] = EntityRef(found[i]);
}

void GetFlyGun::FlyShoot() {
    log::debug("Fly Shoot Button");
    for (auto& g : flyguns)
        if (Entity* e = g.get())
            if (auto* gun = e->getComponent<BulletGun>()) gun->Fire();
}

} // namespace tf
