/*
 * Flies a missile in stages: it waits kinematic on its rail, Launch() frees it with a single push,
 * and after kBoostTime ActivateMissile() lights the motor. From then on each physics step sets the
 * velocity along the nose and turns the body towards guideRotation, which GuideMissile() works out
 * by leading the target. Arming and tracking may each start late, by kDelayTime. Contact once
 * armed, or the end of its lifetime, finishes it through DestroyMissile().
 */
#include "airdefence/InterceptMissile.h"

#include "airdefence/AimMath.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(InterceptMissile, Component) {
    using M = InterceptMissile;
    t.field("MissileSpeed", &M::MissileSpeed)
        .field("InitialLaunchForce", &M::InitialLaunchForce)
        .field("Acceleration", &M::Acceleration)
        .field("MotorLifeTime", &M::MotorLifeTime)
        .field("MissileLifeTime", &M::MissileLifeTime)
        .field("TurnRate", &M::TurnRate)
        .field("MissileViewRange", &M::MissileViewRange)
        .field("MissileViewAngle", &M::MissileViewAngle)
        .field("isExplosionActiveDelay", &M::isExplosionActiveDelay)
        .field("isTrackingDelay", &M::isTrackingDelay)
        .field("MissileFlameTrail", &M::MissileFlameTrail)
        .field("MissileExplosion", &M::MissileExplosion)
        .field("LaunchSFX", &M::LaunchSFX)
        .field("targetTracking", &M::targetTracking)
        .field("missileActive", &M::missileActive)
        .field("MissileLaunchTime", &M::MissileLaunchTime)
        .field("motorActive", &M::motorActive)
        .field("MotorActiveTime", &M::MotorActiveTime)
        .field("isLaunch", &M::isLaunch)
        .field("target", &M::target)
        .field("targetlastPosition", &M::targetlastPosition)
        .field("explosionActive", &M::explosionActive);
    t.op("ActivateMissile", &M::ActivateMissile).op("DestroyMissile", &M::DestroyMissile);
}

float InterceptMissile::now() const {
    return float(world().time().time());
}

void InterceptMissile::awake() {
    rb = getComponent<Rigidbody>();
}

void InterceptMissile::start() {
    // On its rail until launched.
    if (!isLaunch)
        if (Rigidbody* body = rb.get()) body->setKinematic(true);
}

void InterceptMissile::Launch(EntityRef t) {
    target = t;
    isLaunch = true;
    if (Rigidbody* body = rb.get()) body->setKinematic(false);
    MissileLaunchTime = now();
    if (isExplosionActiveDelay)
        startRoutine(ExplosionDelay());
    else
        explosionActive = true;
    if (isTrackingDelay)
        startRoutine(TrackingDelay());
    else
        targetTracking = true;
    startRoutine(ActiveDelay(kBoostTime));
}

Routine InterceptMissile::ExplosionDelay() {
    co_await waitSeconds(kDelayTime);
    explosionActive = true;
}

Routine InterceptMissile::TrackingDelay() {
    co_await waitSeconds(kDelayTime);
    targetTracking = true;
}

Routine InterceptMissile::ActiveDelay(float time) {
    // The only push before ignition: Run() returns early until missileActive is set.
    if (Rigidbody* body = rb.get()) body->setVelocity(transform().forward() * InitialLaunchForce);
    co_await waitSeconds(time);
    ActivateMissile();
}

void InterceptMissile::ActivateMissile() {
    missileActive = true;
    motorActive = true;
    MotorActiveTime = now();
    if (Entity* trail = MissileFlameTrail.get()) trail->setActive(true);
    if (AudioSource* sfx = LaunchSFX.get()) sfx->play();
}

void InterceptMissile::fixedUpdate() {
    // Runs before guidance, so it steers by the guideRotation left from the previous step.
    Run();
    if (target) GuideMissile();
}

void InterceptMissile::Run() {
    if (!isLaunch || !missileActive) return;
    const float dt = world().time().fixedDeltaTime();
    const float burning = now() - MotorActiveTime;
    motorActive = burning <= MotorLifeTime;
    // Speed grows only while the motor burns and then holds. An acceleration of 50 with a 0.02 s
    // step adds 1 per step.
    if (motorActive) MissileSpeed += Acceleration * dt;
    Rigidbody* body = rb.get();
    if (body) body->setVelocity(transform().forward() * MissileSpeed);
    if (targetTracking) {
        // TurnRate is in degrees per second: 90 allows 1.8 degrees in a 0.02 s step.
        const quat turned = rotateTowards(transform().rotation(), guideRotation, TurnRate * dt);
        if (body)
            body->setRotation(turned);
        else
            transform().setRotation(turned);
    }
    // Counted from launch, not from ignition, so the boost time is included.
    if (now() - MissileLaunchTime > MissileLifeTime) DestroyMissile();
}

void InterceptMissile::GuideMissile() {
    Entity* t = target.get();
    if (!t) return;
    const vec3 here = transform().position();
    const vec3 there = t->transform().position();
    const vec3 los = there - here;
    const float dist = glm::length(los);
    if (angleBetween(transform().forward(), los) > MissileViewAngle || dist > MissileViewRange) {
        // The missile then flies straight on; this method does not resume tracking when the target
        // comes back into view.
        targetTracking = false;
        return;
    }
    if (!targetTracking) return;
    const float dt = world().time().fixedDeltaTime();
    const vec3 v = (there - targetlastPosition) / dt;
    // At the very start the closing speed can be zero: aim at the target itself then.
    const float closing = MissileSpeed + Acceleration * (now() - MissileLaunchTime);
    // At distance 300 and closing speed 150 this gives 2 s, so a target moving at 20 is led by 40
    // units.
    const float tgo = closing > 0 ? dist / closing : 0;
    const vec3 aimAt = there + v * tgo - here;
    // Guards the division below when the missile sits on its target.
    if (dist > 1e-6f) {
        // The lead stays within 90% of the view angle from the line of sight, 45 degrees for a
        // view angle of 50, so turning to it does not push the target out of view.
        const vec3 d = rotateTowards(los / dist, aimAt, MissileViewAngle * 0.9f);
        guideRotation = lookRotation(d, transform().up());
    }
    targetlastPosition = there;
}

void InterceptMissile::onContactEnter(const Collision& collision) {
    if (!explosionActive) return; // unarmed: it only bounces
    if (Entity* trail = MissileFlameTrail.get()) {
        // Detached first, so the trail outlives the missile and fades for kTrailLinger seconds.
        trail->transform().setParent(nullptr);
        world().destroy(trail, kTrailLinger);
    }
    const Entity* other = world().get(collision.otherBodyEntity);
    log::info("interceptor '", entity().name(), "' exploded on '", other ? other->name() : std::string("?"),
              "'");
    DestroyMissile();
}

// Contact and lifetime can both end the missile in one step; the test below keeps that to one
// explosion.
void InterceptMissile::DestroyMissile() {
    if (entity().destroying()) return; // ended already in this frame
    world().destroy(&entity());
    if (Entity* fx = MissileExplosion.get())
        world().instantiate(*fx, transform().position(), transform().rotation());
}

} // namespace tf
