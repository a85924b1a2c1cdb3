/*
 * Runs a rocket on two tracks: the routine begun in start flips the flags as its waits elapse, and
 * fixedUpdate acts on those flags each physics step. The step first flies, turning towards
 * guideRotation, and then guidance recomputes guideRotation, so a turn uses the aim found in the
 * step before. Both endings, contact and age, go through DestroyMissile.
 */
#include "enemies/Missile.h"

#include "platform/core/Math.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

namespace tf {

TF_COMPONENT(Missile, Component) {
    t.field("MissileSpeed", &Missile::MissileSpeed)
        .field("Acceleration", &Missile::Acceleration)
        .field("MissileLifeTime", &Missile::MissileLifeTime)
        .field("LaunchDelayTime", &Missile::LaunchDelayTime)
        .field("TrackingDelay", &Missile::TrackingDelay)
        .field("InitialLaunchForce", &Missile::InitialLaunchForce)
        .field("MotorLifeTime", &Missile::MotorLifeTime)
        .field("TurnRate", &Missile::TurnRate)
        .field("MissileExplosion", &Missile::MissileExplosion)
        .field("MissileFlameTrail", &Missile::MissileFlameTrail)
        .field("LaunchSFX", &Missile::LaunchSFX)
        .field("Target", &Missile::Target)
        .field("targetTracking", &Missile::targetTracking)
        .field("missileActive", &Missile::missileActive)
        .field("motorActive", &Missile::motorActive)
        .field("explosionActive", &Missile::explosionActive)
        .field("MissileLaunchTime", &Missile::MissileLaunchTime)
        .field("MotorActiveTime", &Missile::MotorActiveTime)
        .field("guideRotation", &Missile::guideRotation)
        .field("rb", &Missile::rb)
        .op("ActivateMissile", &Missile::ActivateMissile)
        .op("DestroyMissile", &Missile::DestroyMissile);
}

void Missile::start() {
    rb = Ref<Rigidbody>(getComponent<Rigidbody>());
    MissileLaunchTime = float(world().time().time());
    startRoutine(LaunchDelay(LaunchDelayTime));
}

Routine Missile::LaunchDelay(float time) {
    if (Rigidbody* body = rb.get()) body->setVelocity(transform().forward() * InitialLaunchForce);
    co_await waitSeconds(time);
    ActivateMissile();
    // With the default times, ignition comes 3 s after start and this wait lasts 5 to 8 s, so
    // homing starts 8 to 11 s into the flight.
    co_await waitSeconds(world().random().range(TrackingDelay, TrackingDelay + 3));
    // Homing starts from the course flown: a missile with no target to look at keeps it.
    guideRotation = transform().rotation();
    targetTracking = true;
    // Until this is set, onContactEnter ignores contacts, so brushing the launcher during the
    // eject does not set the missile off.
    explosionActive = true;
}

void Missile::ActivateMissile() {
    missileActive = true;
    motorActive = true;
    MotorActiveTime = float(world().time().time());
    if (Entity* trail = MissileFlameTrail.get()) trail->setActive(true);
    if (AudioSource* sfx = LaunchSFX.get()) sfx->play();
}

void Missile::fixedUpdate() {
    const float now = float(world().time().time());
    const float dt = world().time().fixedDeltaTime();
    flightStep(now, dt);
    // flightStep may have just ended the missile by age, leaving nothing to guide.
    if (entity().destroying()) return;
    guidanceStep();
}

void Missile::flightStep(float now, float dt) {
    const float e = now - MotorActiveTime;
    motorActive = e <= MotorLifeTime;
    // Before ignition the step changes nothing on the body, and the age limit below is not tested
    // either, although age counts from start.
    if (!missileActive) return;
    // With the defaults a full burn adds 20 * 15 = 300 units/s; after burnout MissileSpeed stays
    // where it got to.
    if (e <= MotorLifeTime) MissileSpeed += Acceleration * dt;
    if (Rigidbody* body = rb.get()) body->setVelocity(transform().forward() * MissileSpeed);
    if (targetTracking)
        transform().setRotation(rotateTowards(transform().rotation(), guideRotation, TurnRate * dt));
    if (now - MissileLaunchTime > MissileLifeTime) DestroyMissile();
}

void Missile::guidanceStep() {
    Entity* target = Target.get();
    if (!target || !targetTracking) return;
    vec3 toTarget = target->transform().position() - transform().position();
    guideRotation = lookRotationOr(toTarget, guideRotation, transform().up());
}

void Missile::onContactEnter(const Collision&) {
    if (!explosionActive) return;
    if (Entity* trail = MissileFlameTrail.get()) {
        // Detached before the missile goes, so the trail can linger for 5 s instead of ending with
        // its parent.
        trail->transform().setParent(nullptr, true);
        world().destroy(trail, 5.0f);
    }
    DestroyMissile();
}

void Missile::DestroyMissile() {
    // A contact and the end of life can meet in one step: the missile ends once.
    if (entity().destroying()) return;
    world().destroy(&entity());
    if (Entity* boom = MissileExplosion.get())
        world().instantiate(*boom, transform().position(), transform().rotation());
}

} // namespace tf
