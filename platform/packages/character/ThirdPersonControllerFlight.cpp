// The flight mode of ThirdPersonController: the fly toggle, the vertical input, the flight
// cost and landing rule, the hover step and the flight movement.
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/packages/character/ThirdPersonController.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

namespace tf {

// Taking off is refused while the animator's base layer blends, but leaving flight works at any
// moment and restores gravity at once.
void ThirdPersonController::Fly() {
    Animator* a = animator();
    if (isFlying) {
        isFlying = false;
        if (a) a->setBool("IsFlying", false);
        if (Rigidbody* rb = body()) rb->setUseGravity(true);
        return;
    }
    if (a && a->isInTransition(0)) return;
    // Gravity goes off with the next flight control step.
    isFlying = true;
    isJumping = false;
    if (a) a->setBool("IsFlying", true);
}

void ThirdPersonController::FlyInput() {
    if (control_.fly) {
        control_.fly = false;
        Fly();
    }
    int d = control_.flyUp ? 1 : control_.flyDown ? -1 : 0;
    ChangeFlyDirection(d);
}

// The flag allows one record per hold: up from rest stores last 0 and current 1, and switching
// straight to down gives current -1 with last still 0. A call with 0 rearms it.
void ThirdPersonController::ChangeFlyDirection(int direction) {
    int d = direction > 0 ? 1 : direction < 0 ? -1 : 0;
    if (d == 0) {
        flyDirectionChanged = false;
    } else if (d != lastFlyUpDownChange && !flyDirectionChanged) {
        flyDirectionChanged = true;
        lastFlyUpDownChange = flyUpDownChange;
    }
    flyUpDownChange = d;
}

// `inclusive`: the landing test counts an input speed of exactly 0.1 as moving, the
// stamina check does not.
float ThirdPersonController::flightCost(bool inclusive) const {
    bool moving = inclusive ? inputMagnitude >= 0.1f : inputMagnitude > 0.1f;
    return moving || flyUpDownChange != 0 ? flyStaminaMove : flyStaminaIdle;
}

// Empty stamina alone does not end flight: at the default idle cost of 0 the body hovers on until
// it moves, climbs or sinks.
bool ThirdPersonController::flightEnds() const {
    return isGrounded || (currentStamina <= 0 && flightCost(true) > 0);
}

void ThirdPersonController::hoverStep(Rigidbody& rb, float dt) {
    rb.setUseGravity(false);
    if (flyUpDownChange != 0) {
        float force = flyUpDownChange > 0 ? flyUpDownForce : -flyUpDownForce;
        // VelocityChange ignores mass, so dt turns the force into an acceleration: 30 over a 0.02
        // s step adds 0.6 m/s along the body's own up axis.
        rb.addForce(rb.rotation() * vec3(0, 1, 0) * force * dt, ForceMode::VelocityChange);
    }
    vec3 v = rb.velocity();
    // Climbing from rest is damped too, since last is 0 and current 1. That bounds the climb near
    // 10 m/s by default (30 / 3).
    if ((flyUpDownChange == 0 && v.y != 0) || lastFlyUpDownChange != flyUpDownChange) {
        v.y = v.y + (0.0f - v.y) * (flyForceLerp * dt);
        rb.setVelocity(v);
    }
}

void ThirdPersonController::ControlFlyBehaviour() {
    if (!isFlying) return;
    Rigidbody* rb = body();
    if (!rb) return;
    if (flightEnds()) {
        isFlying = false;
        if (Animator* a = animator()) a->setBool("IsFlying", false);
        rb->setUseGravity(true);
        return;
    }
    hoverStep(*rb, world().time().deltaTime());
}

void ThirdPersonController::FlyAirControl() {
    if (isGrounded || !isFlying) return;
    Rigidbody* rb = body();
    if (!rb) return;
    float dt = world().time().deltaTime();
    quat rot = rb->rotation();
    vec3 forward = rot * vec3(0, 0, 1);
    vec3 t = forward * flyForward * inputMagnitude;
    vec3 v = rb->velocity();
    vec3 target(t.x, v.y, t.z);
    // The target keeps v.y, leaving vertical speed to hoverStep. A 0.02 s step closes 8% of the
    // gap, and the cap prevents overshoot on long steps.
    rb->setVelocity(v + (target - v) * std::min(1.0f, 4.0f * dt));
    rb->addForce(forward * flyForward * inputMagnitude * dt, ForceMode::VelocityChange);
    if (isStrafing || lockedStrafe)
        rb->addForce(rot * vec3(1, 0, 0) * flyForward * horizontalSpeed * dt, ForceMode::VelocityChange);
}

} // namespace tf
