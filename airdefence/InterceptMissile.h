#pragma once
// An interceptor: a rigid body that sits fixed on its rail until launched, is boosted off it,
// ignites a second later, accelerates while its motor burns, steers toward a lead point inside
// its seeker cone, arms itself and explodes on contact or at the end of its life.
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "platform/physics/Rigidbody.h"

namespace tf {

class InterceptMissile : public Component {
  public:
    static constexpr float kBoostTime = 1; // seconds from launch to ignition
    static constexpr float kDelayTime = 2; // arming or tracking delay, when asked for
    static constexpr float kTrailLinger = 5;

    float MissileSpeed = 0;
    float InitialLaunchForce = 0; // speed of the boost off the rail
    float Acceleration = 20;
    float MotorLifeTime = 0;   // burn time from ignition
    float MissileLifeTime = 0; // from launch
    float TurnRate = 90;       // degrees per second
    float MissileViewRange = 0;
    float MissileViewAngle = 0; // seeker half-angle, degrees
    bool isExplosionActiveDelay = false;
    bool isTrackingDelay = false;
    EntityRef MissileFlameTrail;
    EntityRef MissileExplosion;
    Ref<AudioSource> LaunchSFX;
    bool targetTracking = false;
    bool missileActive = false;
    float MissileLaunchTime = 0;
    bool motorActive = false;
    float MotorActiveTime = 0;
    quat guideRotation{1, 0, 0, 0};
    Ref<Rigidbody> rb;
    bool isLaunch = false;
    EntityRef target;
    vec3 targetlastPosition{0};
    bool explosionActive = false;

    /// Starts the flight toward `t`.
    void Launch(EntityRef t);
    void ActivateMissile();
    void DestroyMissile();

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onContactEnter(const Collision& collision) override;

  private:
    void Run();
    void GuideMissile();
    Routine ExplosionDelay();
    Routine TrackingDelay();
    Routine ActiveDelay(float time);
    float now() const;
};

} // namespace tf
