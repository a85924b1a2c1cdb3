/*
 * The turret takes a fresh look for a target when its timer is due, then on every frame turns the
 * mount towards the target it holds and sets the gun's firing flag from the angle left. The target
 * is kept between looks, so one that slips behind cover stays aimed at until the next look. Shots
 * come from the gun itself, which streams while the flag is up.
 */
#include "platform/packages/ballistics/GunTurret.h"

#include "platform/core/Entity.h"
#include "platform/core/Hierarchy.h"
#include "platform/core/World.h"
#include "platform/packages/ballistics/BulletGun.h"
#include "platform/physics/Physics.h"

namespace tf {

TF_COMPONENT(GunTurret, Component) {
    using C = GunTurret;
    t.field("gun", &C::gun)
        .field("targetTags", &C::targetTags)
        .field("range", &C::range)
        .field("coneAngle", &C::coneAngle)
        .field("turnRate", &C::turnRate)
        .field("fireAngle", &C::fireAngle)
        .field("aimHeight", &C::aimHeight)
        .field("sightLayers", &C::sightLayers)
        .field("sightInterval", &C::sightInterval)
        .field("target", &C::target);
}

void GunTurret::start() {
    // Spread the sight checks of many turrets over the interval.
    nextLook_ = world().time().time() + world().random().value() * sightInterval;
}

void GunTurret::onDisable() {
    // Once disabled, update no longer runs to lower the flag, so the gun would go on streaming.
    if (BulletGun* g = gun.get()) g->firing = false;
}

BulletGun* GunTurret::theGun() {
    if (!gun) gun = Ref<BulletGun>(entity().getComponentInChildren<BulletGun>());
    return gun.get();
}

Entity* GunTurret::pickTarget() const {
    const vec3 at = transform().position();
    Entity* parent = transform().parent();
    // Measured from the parent, the cone stays put while the mount turns inside it.
    const vec3 rest = parent ? parent->transform().forward() : transform().forward();
    Entity* best = nullptr;
    float bestDistance = range;
    for (const std::string& tag : targetTags)
        for (Entity* e : world().findAllWithTag(tag)) {
            const vec3 to = e->transform().position() + vec3(0, aimHeight, 0) - at;
            const float d = glm::length(to);
            // The limit starts at the range and shrinks with each candidate taken: with range 40,
            // one at 30 is taken, one at 20 replaces it, and one at 25 is then passed over.
            if (d > bestDistance) continue;
            if (coneAngle < 180 && angleBetween(rest, to) > coneAngle) continue;
            best = e;
            bestDistance = d;
        }
    return best;
}

bool GunTurret::inSight(Entity& t) const {
    PhysicsSystem* physics = Physics::system(world());
    if (!physics) return true;
    const vec3 from = transform().position();
    const vec3 to = t.transform().position() + vec3(0, aimHeight, 0);
    auto hit = physics->segmentCast(from, to, sightLayers, false);
    if (!hit) return true;
    Entity* e = world().get(hit->entity);
    // Its own vehicle is looked through; anything else but the target blocks the view.
    return !e || isWithin(e, &t) || isWithin(e, rootOf(&entity()));
}

void GunTurret::update() {
    BulletGun* g = theGun();
    const double now = world().time().time();
    if (now >= nextLook_) {
        nextLook_ = now + sightInterval;
        Entity* t = pickTarget();
        seen_ = t && inSight(*t);
        target = seen_ ? EntityRef(t) : EntityRef();
    }
    Entity* t = target.get();
    // A target switched off between looks is dropped at once.
    if (t && !t->activeInHierarchy()) {
        target = EntityRef();
        t = nullptr;
    }
    if (!t) {
        if (g) g->firing = false;
        return;
    }
    Transform& mount = transform();
    const vec3 aim = t->transform().position() + vec3(0, aimHeight, 0) - mount.position();
    mount.setRotation(rotateTowards(mount.rotation(), lookRotation(aim), turnRate * world().time().deltaTime()));
    // Measured after the turn: 6 degrees off, less 1.2 turned (60 a second over 0.02 s), leaves
    // 4.8, within the default 5.
    if (g) g->firing = angleBetween(mount.forward(), aim) <= fireAngle;
}

} // namespace tf
