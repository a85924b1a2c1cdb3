#pragma once
// A guided rocket: ejected from its launcher, it ignites after a delay, accelerates while its
// motor burns, starts homing (and is armed) after a further random delay, turns towards its
// target at a limited rate and explodes on contact once armed, or at the end of its life.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"

namespace tf {

class AudioSource;
class Rigidbody;

class Missile : public Component {
  public:
    float MissileSpeed = 0;        // units/s along the nose once powered
    float Acceleration = 20;       // units/s² while the motor burns
    float MissileLifeTime = 20;    // s from launch
    float LaunchDelayTime = 3;     // s from the eject to ignition
    float TrackingDelay = 5;       // s, lower bound of the random delay from ignition to homing
    float InitialLaunchForce = 15; // eject speed along the nose
    float MotorLifeTime = 15;      // s of burn from ignition
    float TurnRate = 90;           // degrees/s while homing
    EntityRef MissileExplosion;    // template left where the missile ends
    EntityRef MissileFlameTrail;   // child trail, off until ignition
    Ref<AudioSource> LaunchSFX;
    EntityRef Target;
    bool targetTracking = false;
    bool missileActive = false;
    bool motorActive = false;
    bool explosionActive = false;
    float MissileLaunchTime = 0;
    float MotorActiveTime = 0;
    quat guideRotation{1, 0, 0, 0};
    Ref<Rigidbody> rb;

    /// Ignition.
    void ActivateMissile();
    /// Removes the missile, leaving its explosion.
    void DestroyMissile();
    /// The launch sequence: eject, wait `time`, ignite, wait the tracking delay, arm.
    Routine LaunchDelay(float time);

    void start() override;
    void fixedUpdate() override;
    void onContactEnter(const Collision& collision) override;

  private:
    void flightStep(float now, float dt);
    void guidanceStep();
};

} // namespace tf
