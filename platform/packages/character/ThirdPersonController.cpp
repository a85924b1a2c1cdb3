/*
 * Splits the character's work between update, which condenses the control record into
 * inputMagnitude, moveWorld_ and a few flags, and fixedUpdate, which turns those into body
 * velocity, heading, stamina and capsule shape. The steps of fixedUpdate talk through members, so
 * their order matters: the ground probe sets groundGap_ and isGrounded, and the capsule, jump,
 * locomotion and air steps act on them. Several steps write the body's velocity in turn, and a
 * later write wins. Locking the input zeroes the movement state but leaves the physics steps
 * running.
 */
#include "platform/packages/character/ThirdPersonController.h"

#include "platform/anim/Animator.h"
#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace tf {

TF_COMPONENT(ThirdPersonController, Component) {
    using C = ThirdPersonController;
    t.field("lockMovement", &C::lockMovement)
        .field("lockInput", &C::lockInput)
        .field("walkSpeed", &C::walkSpeed)
        .field("stuckTime", &C::stuckTime)
        .field("stuckSpeed", &C::stuckSpeed)
        .field("nudgeSpeed", &C::nudgeSpeed)
        .field("nudgeUp", &C::nudgeUp)
        .field("nudges", &C::nudges)
        .field("runSpeed", &C::runSpeed)
        .field("sprintSpeed", &C::sprintSpeed)
        .field("moveSmooth", &C::moveSmooth)
        .field("rotationSpeed", &C::rotationSpeed)
        .field("lockedStrafe", &C::lockedStrafe)
        .field("isStrafing", &C::isStrafing)
        .field("jumpTimer", &C::jumpTimer)
        .field("jumpHeight", &C::jumpHeight)
        .field("jumpMultiplier", &C::jumpMultiplier)
        .field("airSpeed", &C::airSpeed)
        .field("airSmooth", &C::airSmooth)
        .field("extraGravity", &C::extraGravity)
        .field("limitFallVelocity", &C::limitFallVelocity)
        .field("groundLayers", &C::groundLayers)
        .field("groundMinDistance", &C::groundMinDistance)
        .field("groundProbeLength", &C::groundProbeLength)
        .field("maxStamina", &C::maxStamina)
        .field("staminaRecovery", &C::staminaRecovery)
        .field("staminaRecoveryDelay", &C::staminaRecoveryDelay)
        .field("sprintStamina", &C::sprintStamina)
        .field("jumpStamina", &C::jumpStamina)
        .field("attackDuration", &C::attackDuration)
        .field("currentStamina", &C::currentStamina)
        .field("currentStaminaRecoveryDelay", &C::currentStaminaRecoveryDelay)
        .field("isGrounded", &C::isGrounded)
        .field("isJumping", &C::isJumping)
        .field("jumpCounter", &C::jumpCounter)
        .field("isSprinting", &C::isSprinting)
        .field("isAttacking", &C::isAttacking)
        .field("inputMagnitude", &C::inputMagnitude)
        .field("horizontalSpeed", &C::horizontalSpeed)
        .field("verticalSpeed", &C::verticalSpeed)
        .field("groundDistance", &C::groundDistance)
        .field("flyStaminaIdle", &C::flyStaminaIdle)
        .field("flyStaminaMove", &C::flyStaminaMove)
        .field("flyForward", &C::flyForward)
        .field("flyUpDownForce", &C::flyUpDownForce)
        .field("flyForceLerp", &C::flyForceLerp)
        .field("flyColliderRadius", &C::flyColliderRadius)
        .field("flyUpDownChange", &C::flyUpDownChange)
        .field("lastFlyUpDownChange", &C::lastFlyUpDownChange)
        .field("flyDirectionChanged", &C::flyDirectionChanged)
        .field("isFlying", &C::isFlying)
        .op("Fly", &C::Fly)
        .op("FlyInput", &C::FlyInput)
        .op("ChangeFlyDirection", &C::ChangeFlyDirection)
        .op("ControlFlyBehaviour", &C::ControlFlyBehaviour)
        .op("FlyAirControl", &C::FlyAirControl);
}

namespace {

// Yaw 0 faces +z and yaw 90 faces +x. yawRotation turns +z to this same direction and yawOf is the
// inverse, so the three must keep one convention.
vec3 headingDirection(float yawDegrees) {
    float y = glm::radians(yawDegrees);
    return {std::sin(y), 0.0f, std::cos(y)};
}

quat yawRotation(float yawDegrees) {
    return glm::angleAxis(glm::radians(yawDegrees), vec3(0, 1, 0));
}

// Gives -180 to 180, so the difference of two results can exceed half a turn; locomotion wraps it
// before use.
float yawOf(const vec3& d) {
    return glm::degrees(std::atan2(d.x, d.z));
}

// The capsule's lowest point below its centre.
float bottomOffset(float radius, float height) {
    // A capsule no taller than its own diameter is a ball, so the radius is the least offset:
    // height 2.0 and radius 0.5 give 1.0, the flying shape of 0.5 and 0.5 gives 0.5.
    return std::max(height * 0.5f, radius);
}

} // namespace

void ThirdPersonController::awake() {
    body_ = getComponent<Rigidbody>();
    capsule_ = getComponent<CapsuleCollider>();
    animator_ = entity().getComponentInChildren<Animator>(true);
    // Taken before flight can resize the collider, since controlCapsule restores this shape
    // afterwards. Without a collider the member defaults stay.
    if (auto* c = capsule()) {
        capsuleCentre_ = c->center();
        capsuleRadius_ = c->radius();
        capsuleHeight_ = c->height();
    }
}

Rigidbody* ThirdPersonController::body() const {
    return body_.get();
}
CapsuleCollider* ThirdPersonController::capsule() const {
    return capsule_.get();
}
Animator* ThirdPersonController::animator() const {
    return animator_.get();
}

void ThirdPersonController::setParam(const char* name, bool value) const {
    Animator* a = animator();
    if (!a || !a->controllerData()) return;
    // The lookup keeps parameters the controller lacks from being set, so an animator may define
    // just some of them.
    if (a->controllerData()->parameterById.count(Animator::stringToHash(name))) a->setBool(name, value);
}

vec3 ThirdPersonController::moveDirection() const {
    return moveWorld_;
}

// --- Per frame --------------------------------------------------------------------------------

void ThirdPersonController::update() {
    float dt = world().time().deltaTime();
    // Zeroed rather than left alone, because fixedUpdate keeps running and would go on walking the
    // body with the last input.
    if (lockInput || lockMovement) {
        // Presses made while locked are dropped rather than acted on later.
        control_.jump = control_.fly = control_.attack = false;
        inputMagnitude = horizontalSpeed = verticalSpeed = 0;
        moveWorld_ = vec3(0.0f);
        isSprinting = false;
    } else {
        readMovement();
        readJump();
        FlyInput();
        readAttack(dt);
    }
    // Runs under a lock as well, so an attack begun before it still ends. The frame that starts an
    // attack already takes its dt off the timer.
    if (isAttacking && !control_.attack) {
        attackTimer_ -= dt;
        if (attackTimer_ <= 0) isAttacking = false;
    }
    updateAnimator();
}

void ThirdPersonController::readMovement() {
    vec2 m = control_.move;
    float len = glm::length(m);
    // Scaled down only above length 1, so keys pressed diagonally are no faster: (1, 1) becomes
    // (0.71, 0.71) with magnitude 1, while a stick at (0.3, 0) stays a slow walk.
    if (len > 1.0f) m /= len;
    inputMagnitude = std::min(len, 1.0f);
    horizontalSpeed = m.x;
    verticalSpeed = m.y;
    vec3 fwd = headingDirection(control_.referenceYaw);
    // The heading turned a quarter to the right: for fwd (0, 0, 1) it is (1, 0, 0). moveWorld_
    // therefore has length inputMagnitude, which locomotion relies on when it divides by it.
    vec3 right(fwd.z, 0.0f, -fwd.x);
    moveWorld_ = right * m.x + fwd * m.y;
    isStrafing = control_.strafe || lockedStrafe;
    isSprinting = control_.sprint && inputMagnitude > 0.1f && currentStamina > 0 && !isFlying;
}

void ThirdPersonController::readJump() {
    if (!control_.jump) return;
    // Cleared before the checks, so a press refused in the air or for lack of stamina is spent and
    // does not fire on landing.
    control_.jump = false;
    if (!isGrounded || isJumping || currentStamina < jumpStamina) return;
    isJumping = true;
    // This only arms the jump; controlJump pushes the body and counts this down in the physics
    // steps.
    jumpCounter = jumpTimer;
    currentStamina -= jumpStamina;
    currentStaminaRecoveryDelay = staminaRecoveryDelay;
}

void ThirdPersonController::readAttack(float) {
    if (!control_.attack) return;
    control_.attack = false;
    isAttacking = true;
    // A press during an attack starts the full duration again.
    attackTimer_ = attackDuration;
    if (Animator* a = animator(); a && a->controllerData() &&
                                  a->controllerData()->parameterById.count(Animator::stringToHash("Attack")))
        a->setTrigger("Attack");
}

void ThirdPersonController::updateAnimator() const {
    Animator* a = animator();
    if (!a || !a->controllerData()) return;
    // Full input reads 1 when running and 1.5 when sprinting, so one parameter tells the two
    // apart.
    if (a->controllerData()->parameterById.count(Animator::stringToHash("InputMagnitude")))
        a->setFloat("InputMagnitude", isSprinting ? inputMagnitude * 1.5f : inputMagnitude);
    setParam("IsGrounded", isGrounded);
    setParam("IsSprinting", isSprinting);
    setParam("IsStrafing", isStrafing);
    setParam("IsAttacking", isAttacking);
}

// --- Per physics step -------------------------------------------------------------------------

void ThirdPersonController::fixedUpdate() {
    Rigidbody* rb = body();
    // The steps below count on both being there; controlCapsule uses the collider without testing
    // it again.
    if (!rb || !capsule()) return;
    // The controller sets the body's velocity itself; ground friction would only eat into it.
    if (rb->handle() && rb->handle() != slippery_) {
        if (!physics_) physics_ = Physics::system(world());
        if (physics_) physics_->backend().setFriction(rb->handle(), 0);
        slippery_ = rb->handle();
    }
    float dt = world().time().deltaTime();
    // Works with isGrounded from the previous step, as the ground is probed after it. Emptying the
    // pool here drops isSprinting before locomotion picks its speed.
    staminaCheck(dt);
    checkGround(*rb);
    // Must follow checkGround, whose groundGap_ says how far to lift the restored capsule.
    controlCapsule(*rb);
    controlJump(*rb, dt);
    ControlFlyBehaviour();
    staminaRecoveryStep(dt);
    locomotion(*rb, dt);
    airControl(*rb, dt);
    // Comes after the ground and air steering, which would otherwise blend the sideways part of
    // its hop back towards the input.
    unstick(*rb, dt);
    FlyAirControl();
}

void ThirdPersonController::staminaCheck(float dt) {
    if (isSprinting && isGrounded && inputMagnitude > 0.1f) {
        currentStaminaRecoveryDelay = staminaRecoveryDelay;
        // At 20 per second and a 0.02 s step this takes 0.4, so a full 200 lasts ten seconds.
        currentStamina -= sprintStamina * dt;
        if (currentStamina <= 0) {
            currentStamina = 0;
            isSprinting = false;
            raiseStaminaEnd();
        }
    }
    if (isFlying) {
        // Set anew in each flying step, which holds recovery off for the whole flight and about
        // half a second beyond it.
        currentStaminaRecoveryDelay = 0.5f;
        float cost = flightCost(false);
        float left = currentStamina - cost * dt;
        // Strictly below zero: with an empty pool and no cost the result is 0, and no stamina-end
        // event is raised.
        if (left < 0) {
            currentStamina = 0;
            raiseStaminaEnd();
        } else {
            currentStamina = left;
        }
    }
}

void ThirdPersonController::raiseStaminaEnd() {
    // Listeners run in the order they subscribed, ahead of the entity's message.
    for (auto& listener : staminaEnd_)
        listener();
    entity().sendMessage("OnStaminaEnd");
}

void ThirdPersonController::checkGround(Rigidbody& rb) {
    // Measured from the bottom of the capsule the state calls for: a flying body's smaller
    // capsule hangs higher, so taking off from the ground leaves it airborne.
    float radius = isFlying ? flyColliderRadius : capsuleRadius_;
    float height = isFlying ? flyColliderRadius : capsuleHeight_;
    // With the default sizes, a centre 1.0 above the ground leaves a gap of 0 when walking but 0.5
    // when flying, well over groundMinDistance.
    float below = bottomOffset(radius, height);
    quat rot = rb.rotation();
    vec3 up = rot * vec3(0, 1, 0);
    vec3 origin = rb.position() + rot * capsuleCentre_;
    LayerMask mask = groundLayers;
    int own = entity().layer();
    // The ray starts inside the character's own capsule, so its layer has to go. The range test
    // guards the shift, which is undefined from 32 up; mask is a copy, so groundLayers keeps its
    // value.
    if (own >= 0 && own < 32) mask.value &= ~(1u << own);
    if (!physics_) physics_ = Physics::system(world());
    if (!physics_) return;
    const float reach = below + groundProbeLength;
    // Ground 1.05 below the centre of a capsule reaching 1.0 gives 0.05, grounded. With nothing in
    // reach the gap comes out as groundProbeLength, so groundDistance goes no higher than that.
    groundGap_ = probeGround(origin, up, reach, mask.value) - below;
    groundDistance = std::max(groundGap_, 0.0f);
    isGrounded = groundGap_ <= groundMinDistance;
    if (!isGrounded && !isFlying) {
        rb.addForce(vec3(0, extraGravity, 0), ForceMode::Acceleration);
        vec3 v = rb.velocity();
        // The limit is negative: a fall at -20 is brought back to -15, while sideways speed is
        // kept.
        if (v.y < limitFallVelocity) rb.setVelocity(vec3(v.x, limitFallVelocity, v.z));
    }
}

float ThirdPersonController::probeGround(const vec3& origin, const vec3& up, float reach, uint32_t mask) {
    // A body that rests (has moved less than a millimetre since the last probe) on static
    // ground that has not changed since stands on the same ground at the same distance:
    // nothing can have come between its feet and the ground without passing through it.
    const uint64_t revision = physics_->backend().staticRevision();
    GroundProbe& p = probe_;
    // reach is part of the match, so a change between walking and flying shape casts anew when
    // their offsets differ.
    if (p.valid && p.revision == revision && p.mask == mask && p.reach == reach && glm::dot(up, p.up) > 0.99999f) {
        const vec3 moved = origin - p.origin;
        // The record is left as it was on reuse, so movement is measured from the last real cast
        // and slow creep adds up until it passes a millimetre. The shift along up is added, so a
        // body 0.5 mm higher reads 0.5 mm more.
        if (glm::dot(moved, moved) < 1e-6f) return p.distance + glm::dot(moved, up);
    }
    auto hit = physics_->raycast(origin, -up, reach, LayerMask{mask}, false);
    const float distance = hit ? hit->distance : reach;
    // reach minus the probe length is the capsule's offset again, which makes this the same gap
    // checkGround works out.
    const float gap = distance - (reach - groundProbeLength);
    // Reusable only for a close hit without a rigidbody: a movable one could leave without the
    // static revision changing, and an airborne body needs a fresh cast.
    p = {origin, up, reach, mask, revision, distance, hit && !hit->rigidbody && gap <= groundMinDistance};
    return distance;
}

void ThirdPersonController::controlCapsule(Rigidbody& rb) {
    CapsuleCollider* c = capsule();
    // flightShape_ remembers which shape was last applied, so the collider is resized on a change
    // of mode and not in each step.
    if (isFlying == flightShape_) return;
    flightShape_ = isFlying;
    if (isFlying) {
        c->setSize(flyColliderRadius, flyColliderRadius);
        return;
    }
    c->setSize(capsuleRadius_, capsuleHeight_);
    // The full capsule reaches lower than the flying one: stand it on the ground it would
    // otherwise sink into.
    if (groundGap_ < 0) rb.setPosition(rb.position() + rb.rotation() * vec3(0, -groundGap_, 0));
}

void ThirdPersonController::controlJump(Rigidbody& rb, float dt) {
    if (!isJumping) return;
    jumpCounter -= dt;
    if (jumpCounter <= 0) {
        jumpCounter = 0;
        isJumping = false;
    }
    vec3 v = rb.velocity();
    // Set outright in each step of the push, so gravity cannot slow the rise: with the defaults, 4
    // m/s for about 0.3 s, roughly 1.2 m.
    rb.setVelocity(vec3(v.x, jumpHeight * jumpMultiplier, v.z));
    // A jump carries into flight once the body has left the ground.
    isFlying = true;
    // Flight is assumed first and withdrawn within the same step if it cannot hold. controlCapsule
    // has already run, so the collider shrinks in the next step at the earliest.
    if (flightEnds()) {
        isFlying = false;
        if (Animator* a = animator()) a->setBool("IsFlying", true);
        rb.setUseGravity(true);
    } else {
        hoverStep(rb, dt);
    }
}

void ThirdPersonController::staminaRecoveryStep(float dt) {
    // The step that uses up the delay recovers nothing; recovery starts with the one after.
    if (currentStaminaRecoveryDelay > 0) {
        currentStaminaRecoveryDelay -= dt;
        return;
    }
    if (currentStamina < maxStamina) currentStamina = std::min(maxStamina, currentStamina + staminaRecovery * dt);
}

void ThirdPersonController::locomotion(Rigidbody& rb, float dt) {
    if (lockMovement) return;
    // Heading: along the movement, or the reference heading while strafing.
    float yaw = 0;
    bool turn = false;
    if (isStrafing) {
        // Strafing faces the reference heading even without input, whereas otherwise a body at
        // rest keeps its heading.
        yaw = control_.referenceYaw;
        turn = true;
    } else if (inputMagnitude > 0.1f) {
        yaw = yawOf(moveWorld_);
        turn = true;
    }
    if (hasFlag(rb.constraints(), BodyConstraints::FreezeRotationY)) {
        // A share of the remaining angle, 10 * 0.02 = 0.2 per step, capped at 1 so that a long
        // step cannot overshoot.
        if (turn) rb.setRotation(glm::slerp(rb.rotation(), yawRotation(yaw), std::min(1.0f, rotationSpeed * dt)));
    } else {
        // Free to turn about the vertical: turn by the body's own spin, which moves it without
        // a teleport, and hold it still otherwise (nothing it bumps into sets it spinning).
        float spin = 0;
        if (turn && dt > 0) {
            vec3 f = rb.rotation() * vec3(0, 0, 1);
            // Wrapped to the shorter way round: from -170 to 170 is 340, which becomes -20.
            float delta = std::remainder(yaw - yawOf(f), 360.0f);
            // Dividing by dt turns this step's share into a rate: -20 degrees * 0.2 / 0.02 is -200
            // degrees a second, or -4 in the step.
            spin = glm::radians(delta) * std::min(1.0f, rotationSpeed * dt) / dt;
        }
        rb.setAngularVelocity(vec3(0, spin, 0));
    }
    // Turning above also applies in the air and in flight; the velocity below is for the ground
    // alone.
    if (!isGrounded || isFlying) return;

    // Two straight pieces that meet at walkSpeed: input 0.25 gives 1.25 m/s, 0.5 gives 2.5, 0.75
    // gives 3.75 and 1 gives 5.
    float speed = inputMagnitude <= 0.5f ? inputMagnitude * 2.0f * walkSpeed
                                         : walkSpeed + (inputMagnitude - 0.5f) * 2.0f * (runSpeed - walkSpeed);
    if (isSprinting) speed = inputMagnitude * sprintSpeed;
    vec3 dir = inputMagnitude > 0 ? moveWorld_ / inputMagnitude : vec3(0.0f);
    vec3 target = dir * speed;
    vec3 v = rb.velocity();
    float k = std::min(1.0f, moveSmooth * dt);
    // Without input the target is zero, so this same blend brakes the body. The vertical speed
    // passes through untouched, leaving falls and jumps alone.
    rb.setVelocity(vec3(v.x + (target.x - v.x) * k, v.y, v.z + (target.z - v.z) * k));
}

void ThirdPersonController::unstick(Rigidbody& rb, float dt) {
    // Progress is where the body got to, not the velocity the locomotion asked for.
    const vec3 at = rb.position();
    const vec3 step = at - lastAt_;
    lastAt_ = at;
    const bool pushing = !lockMovement && !isFlying && inputMagnitude > 0.3f;
    // At 0.35 m/s and a 0.02 s step, 7 mm of level movement is progress, and one such step clears
    // the count. Height is left out, so bobbing in place still counts as stuck.
    if (!pushing || dt <= 0 || glm::length(vec2(step.x, step.z)) > stuckSpeed * dt) {
        stuckFor_ = 0;
        return;
    }
    stuckFor_ += dt;
    if (stuckFor_ < stuckTime) return;
    // Held movement that has got nowhere: a hop up and off to one side (the other side the
    // next time), along the way the input asks for.
    stuckFor_ = 0;
    ++nudges;
    vec3 dir = inputMagnitude > 0 ? moveWorld_ / inputMagnitude : transform().forward();
    dir.y = 0;
    dir = glm::length(dir) > 1e-4f ? glm::normalize(dir) : vec3(0, 0, 1);
    // nudges has just gone up, so the first hop turns +50 degrees and the second -50. Heading +z,
    // the first gives a velocity of about (2.7, 6, 2.3).
    const float side = glm::radians(nudges % 2 ? 50.0f : -50.0f);
    const vec3 off = glm::angleAxis(side, vec3(0, 1, 0)) * dir;
    rb.setVelocity(off * nudgeSpeed + vec3(0, nudgeUp, 0));
}

void ThirdPersonController::airControl(Rigidbody& rb, float dt) {
    // Without input the body keeps its momentum.
    if (isGrounded || isFlying || lockMovement || inputMagnitude <= 0.1f) return;
    // moveWorld_ still carries the input's length, so half input steers towards half of airSpeed.
    vec3 target = moveWorld_ * airSpeed;
    vec3 v = rb.velocity();
    float k = std::min(1.0f, airSmooth * dt);
    rb.setVelocity(vec3(v.x + (target.x - v.x) * k, v.y, v.z + (target.z - v.z) * k));
}

} // namespace tf
