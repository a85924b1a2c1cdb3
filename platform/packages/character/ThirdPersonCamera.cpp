/*
 * Each frame the player's look input changes yaw and pitch, the follow step may then swing yaw
 * towards a focus or the target's heading, and the placing step turns the angles into a pose. The
 * order matters, since placing reads the angles the earlier steps leave. Everything runs on
 * unscaled time, so the view still answers while the game is slowed or paused.
 */
#include "platform/packages/character/ThirdPersonCamera.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

namespace tf {

TF_COMPONENT(ThirdPersonCamera, Component) {
    using C = ThirdPersonCamera;
    t.field("target", &C::target)
        .field("targetTag", &C::targetTag)
        .field("distance", &C::distance)
        .field("height", &C::height)
        .field("yaw", &C::yaw)
        .field("pitch", &C::pitch)
        .field("minPitch", &C::minPitch)
        .field("maxPitch", &C::maxPitch)
        .field("look", &C::look)
        .field("followSmooth", &C::followSmooth)
        .field("collisionLayers", &C::collisionLayers)
        .field("collisionRadius", &C::collisionRadius)
        .field("minDistance", &C::minDistance)
        .field("easeOut", &C::easeOut)
        .field("recenterDelay", &C::recenterDelay)
        .field("recenterRate", &C::recenterRate)
        .field("recenterSpeed", &C::recenterSpeed)
        .field("focus", &C::focus)
        .field("focusRate", &C::focusRate)
        .op("SnapBehind", &C::SnapBehind);
}

namespace {

// Zero along +z and 90 along +x, the convention yaw uses.
float headingOf(const vec3& f) {
    return glm::degrees(std::atan2(f.x, f.z));
}

/// Moves `from` towards the heading `to` by the share `k` of the shorter way round.
float turnTowards(float from, float to, float k) {
    // The remainder picks the shorter way: from 350 to 10 the difference of -340 becomes 20, so a
    // share of 0.5 gives 360, not 180.
    return from + std::remainder(to - from, 360.0f) * std::clamp(k, 0.0f, 1.0f);
}

} // namespace

void ThirdPersonCamera::start() {
    SnapBehind();
}

void ThirdPersonCamera::SnapBehind() {
    if (Entity* t = target.get()) {
        vec3 f = t->transform().forward();
        // A target facing straight up or down has no heading, so the old yaw stays.
        if (f.x * f.x + f.z * f.z > 1e-8f) yaw = headingOf(f);
        lastTargetAt_ = t->transform().position();
    }
    // A negative distance means none is held yet, so the next placing takes the clear distance
    // without easing.
    current_ = -1;
    movingFor_ = 0;
    place(true);
}

void ThirdPersonCamera::update() {
    if (!targetTag.empty() && (!target || !target->activeInHierarchy())) {
        Entity* found = world().findWithTag(targetTag);
        if (found && found != target.get()) {
            // Snapping to the new target avoids a glide across the world and keeps the jump in
            // position from counting as speed.
            target = found;
            SnapBehind();
        }
    }
    float dt = world().time().unscaledDeltaTime();
    bool looked = false;
    if (const Input* in = world().input()) {
        vec2 turn = look.turn(*in, dt);
        looked = turn != vec2(0.0f);
        yaw += turn.x;
        // The turn counts upwards but pitch counts downwards: at pitch 15, looking up by 5 gives
        // 10.
        pitch = std::clamp(pitch - turn.y, minPitch, maxPitch);
    }
    if (Entity* t = target.get()) follow(*t, dt, looked);
    place(false);
}

void ThirdPersonCamera::follow(Entity& t, float dt, bool looked) {
    const vec3 at = t.transform().position();
    const vec3 moved = at - lastTargetAt_;
    lastTargetAt_ = at;
    if (Entity* f = focus.get(); f && f->activeInHierarchy()) {
        // Both in frame: look from behind the target over it towards the focus.
        vec3 to = f->transform().position() - at;
        if (to.x * to.x + to.z * to.z > 1e-4f) yaw = turnTowards(yaw, headingOf(to), focusRate * dt);
        // Recentring has to wait its full delay again after the focus is gone.
        movingFor_ = 0;
        return;
    }
    // Its speed over the last moments: a frame without a physics step has not moved it.
    if (dt > 0) speed_ += (glm::length(vec2(moved.x, moved.z)) / dt - speed_) * std::min(1.0f, 8 * dt);
    const bool moving = speed_ > recenterSpeed;
    movingFor_ = moving && !looked ? movingFor_ + dt : 0;
    if (movingFor_ < recenterDelay) return;
    vec3 f = t.transform().forward();
    if (f.x * f.x + f.z * f.z > 1e-8f) yaw = turnTowards(yaw, headingOf(f), recenterRate * dt);
}

void ThirdPersonCamera::place(bool snap) {
    Entity* t = target.get();
    if (!t) return;
    vec3 wanted = t->transform().position() + vec3(0, height, 0);
    float dt = world().time().unscaledDeltaTime();
    // The first placing has no earlier pivot to glide from.
    if (snap || !hasPivot_)
        pivot_ = wanted;
    else
        pivot_ += (wanted - pivot_) * std::min(1.0f, followSmooth * dt);
    hasPivot_ = true;
    float y = glm::radians(yaw), p = glm::radians(pitch);
    // Positive pitch points the view down, which puts the camera above the pivot.
    vec3 dir(std::sin(y) * std::cos(p), -std::sin(p), std::cos(y) * std::cos(p));
    LayerMask mask = collisionLayers;
    int own = t->layer();
    // The range check keeps the shift within the mask's 32 bits.
    if (own >= 0 && own < 32) mask.value &= ~(1u << own);
    // The spot the view can have: where the swept sphere first touches something.
    float clear = distance;
    if (auto hit = Physics::sphereCast(world(), pivot_, pivot_ - dir * distance, collisionRadius, mask, false))
        clear = std::max(minDistance, hit->distance);
    // Easing inwards would leave the obstacle in view for some frames. Outwards, from 2 towards 6
    // at dt 0.02, the share of 0.08 gives 2.32.
    if (current_ < 0 || snap || clear < current_)
        current_ = clear; // in at once
    else
        current_ += (clear - current_) * std::min(1.0f, easeOut * dt); // out gently
    transform().setPositionAndRotation(pivot_ - dir * current_, lookRotation(dir));
}

} // namespace tf
