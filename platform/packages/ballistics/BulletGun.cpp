/*
 * Fires bullets into the world's ballistics system at a steady rate. `update` calls `tryFire`
 * while `firing` is set; `tryFire` checks the gun's state and the clock, and `shoot` builds the
 * shot and hands it over. From then on the bullet belongs to the ballistics system, and the gun
 * keeps no link to it.
 */
#include "platform/packages/ballistics/BulletGun.h"

#include "platform/anim/ParticleSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/packages/ballistics/BallisticsSystem.h"

#include <cmath>

namespace tf {

TF_COMPONENT(BulletGun, Component) {
    t.field("fireRate", &BulletGun::fireRate)
        .field("spread", &BulletGun::spread)
        .field("muzzleVelocity", &BulletGun::muzzleVelocity)
        .field("damage", &BulletGun::damage)
        .field("hitForce", &BulletGun::hitForce)
        .field("drag", &BulletGun::drag)
        .field("gravityScale", &BulletGun::gravityScale)
        .field("bulletLifeTime", &BulletGun::bulletLifeTime)
        .field("hitLayers", &BulletGun::hitLayers)
        .field("muzzle", &BulletGun::muzzle)
        .field("muzzleEffect", &BulletGun::muzzleEffect)
        .field("audio", &BulletGun::audio)
        .field("sound", &BulletGun::sound)
        .field("firing", &BulletGun::firing)
        .op("Fire", &BulletGun::Fire)
        .op("StartFiring", &BulletGun::StartFiring)
        .op("StopFiring", &BulletGun::StopFiring);
}

bool BulletGun::tryFire() {
    // The negated test refuses a NaN rate along with zero and negative ones, before the division
    // below.
    if (!isActiveAndEnabled() || !(fireRate > 0)) return false;
    const double now = world().time().time();
    if (now < nextShot_) return false;
    // Keep the cadence when called every frame, without saving up shots while idle.
    const double period = 1.0 / fireRate;
    // At 10 shots a second the period is 0.1. Due at 2.00 and called at 2.03, the next shot is due
    // at 2.10, so frame delays do not add up. Called at 5.00 instead, it is due at 5.10, as 2.10
    // would allow a burst.
    nextShot_ = now - nextShot_ < period ? nextShot_ + period : now + period;
    shoot();
    return true;
}

void BulletGun::awake() {
    // The world's bullets are set up as the gun comes in, not on its first shot in play.
    BallisticsSystem::of(world());
}

void BulletGun::update() {
    if (firing) tryFire();
}

void BulletGun::shoot() {
    Entity* from = muzzle.get();
    const Transform& t = from ? from->transform() : transform();
    vec3 dir = t.forward();
    if (spread > 0) {
        // A direction inside the cone of half-angle `spread` about the muzzle axis.
        Random& rng = world().random();
        // The square root spreads shots evenly over the cone's cross-section instead of crowding
        // the centre: with a spread of 4 degrees, a value of 0.25 gives 2 degrees off axis, not 1.
        float off = glm::radians(spread) * std::sqrt(rng.value());
        float around = rng.range(0.0f, glm::two_pi<float>());
        vec3 side = t.right() * std::cos(around) + t.up() * std::sin(around);
        dir = glm::normalize(dir * std::cos(off) + side * std::sin(off));
    }
    BulletShot shot;
    shot.origin = t.position();
    shot.velocity = dir * muzzleVelocity;
    shot.damage = damage;
    shot.hitForce = hitForce;
    shot.drag = drag;
    shot.gravityScale = gravityScale;
    shot.lifeTime = bulletLifeTime;
    shot.mask = hitLayers;
    // The gun's own entity, even when a separate muzzle sets the origin and direction.
    shot.shooter = entity().id();
    BallisticsSystem::of(world()).fire(shot);
    ++shots_;
    if (ParticleSystem* fx = muzzleEffect.get()) fx->emit(12);
    if (AudioSource* a = audio.get(); a && !sound.empty()) a->playOneShot(sound);
}

} // namespace tf
