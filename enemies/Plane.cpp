/*
 * Moves a plane forward in fixed steps and takes it through damage, death and removal. Contacts go
 * to takeProjectileHit, which lowers Health, sets _isDead and schedules Destroy; from then on
 * fixedUpdate lets Speed decay. start schedules Destroy as well, so a plane that is not shot down
 * is removed too.
 */
#include "enemies/Plane.h"

#include "enemies/VehicleHits.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

namespace tf {

TF_COMPONENT(Plane, Component) {
    t.field("Speed", &Plane::Speed)
        .field("Health", &Plane::Health)
        .field("PlaneLifeTime", &Plane::PlaneLifeTime)
        .field("LerpSpeed", &Plane::LerpSpeed)
        .field("DamageFX", &Plane::DamageFX)
        .field("ExplosionFX", &Plane::ExplosionFX)
        .field("_rb", &Plane::_rb)
        .field("_isDead", &Plane::_isDead)
        .op("Destroy", &Plane::Destroy);
}

void Plane::start() {
    _rb = Ref<Rigidbody>(getComponent<Rigidbody>());
    if (Entity* fx = DamageFX.get()) fx->setActive(false);
    if (Entity* fx = ExplosionFX.get()) fx->setActive(false);
    callLater("Destroy", PlaneLifeTime);
}

void Plane::fixedUpdate() {
    const float dt = world().time().fixedDeltaTime();
    // Each step takes off the fraction LerpSpeed * dt of what is left: with Speed 20, LerpSpeed 1
    // and a 0.02 s step, 20 becomes 19.6, then 19.208. The clamp keeps a large fraction from
    // making Speed negative.
    if (_isDead) Speed = Speed + (0.0f - Speed) * std::clamp(LerpSpeed * dt, 0.0f, 1.0f);
    transform().translate(vec3(0, 0, Speed * dt), Space::Self);
}

void Plane::onContactEnter(const Collision& collision) {
    takeProjectileHit(*this, collision, Health, _isDead, DamageFX.get(), _rb.get());
}

void Plane::Destroy() {
    // Life time and death each schedule a call, so a second one must do nothing.
    if (entity().destroying()) return;
    Entity* smoke = DamageFX.get();
    if (smoke) smoke->transform().setParent(nullptr, true);
    if (Entity* fx = ExplosionFX.get()) {
        fx->setActive(true);
        fx->transform().setParent(nullptr, true);
    }
    world().destroy(&entity());
    if (smoke) world().destroy(smoke);
}

} // namespace tf
