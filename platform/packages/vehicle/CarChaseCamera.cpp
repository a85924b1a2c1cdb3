/*
 * Each late update eases a stored base pose towards a point behind and above the target, then
 * writes the camera's transform from it, swung round the car by the player's look. The swing goes
 * only into the transform, never back into the base pose, so the damping doesn't chase the
 * player's turn.
 */
#include "platform/packages/vehicle/CarChaseCamera.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace tf {

TF_COMPONENT(CarChaseCamera, Component) {
    using C = CarChaseCamera;
    t.field("targetTag", &C::targetTag)
        .field("Target", &C::Target)
        .field("distance", &C::distance)
        .field("height", &C::height)
        .field("lookHeight", &C::lookHeight)
        .field("positionDamping", &C::positionDamping)
        .field("rotationDamping", &C::rotationDamping)
        .field("look", &C::look)
        .field("maxLookPitch", &C::maxLookPitch)
        .field("settleDelay", &C::settleDelay)
        .field("settleRate", &C::settleRate);
}

void CarChaseCamera::start() {
    findTarget();
}

void CarChaseCamera::findTarget() {
    if (!Target && !targetTag.empty()) Target = EntityRef(world().findWithTag(targetTag));
}

void CarChaseCamera::lateUpdate() {
    findTarget();
    Entity* target = Target.get();
    if (!target) return;
    Transform& self = transform();
    // The chase starts from wherever the camera stands on the first frame that has a target, and
    // glides in from there.
    if (!hasBase_) {
        basePosition_ = self.position();
        baseRotation_ = self.rotation();
        hasBase_ = true;
    }
    const Transform& t = target->transform();
    vec3 back = t.forward();
    back.y = 0;
    // Despite its name this is the car's flattened heading, so it is subtracted below; a car
    // pointing straight up or down has none and gets +z.
    back = glm::length(back) > 1e-4f ? glm::normalize(back) : vec3(0, 0, 1);
    // With distance 8 and height 3, a car at the origin facing +z puts the goal at (0, 3, -8).
    const vec3 goal = t.position() - back * distance + vec3(0, height, 0);
    const float dt = world().time().deltaTime();
    // The chase itself, damped, on the camera's own pose before the player's look.
    const float fp = std::clamp(positionDamping * dt, 0.f, 1.f);
    // At damping 5 a 0.02 s step covers a tenth of the gap.
    basePosition_ = glm::mix(basePosition_, goal, fp);
    const vec3 lookAt = t.position() + vec3(0, lookHeight, 0) - basePosition_;
    if (glm::length(lookAt) >= 1e-4f) {
        const float fr = std::clamp(rotationDamping * dt, 0.f, 1.f);
        baseRotation_ = glm::normalize(glm::slerp(baseRotation_, lookRotation(lookAt), fr));
    }
    // The player's look swings the view round the car at once; without it, it settles back.
    const float udt = world().time().unscaledDeltaTime();
    // Unscaled time keeps the look turning while game time is slowed or stopped.
    vec2 turn(0.0f);
    if (const Input* in = world().input()) turn = look.turn(*in, udt);
    if (!offset.step(turn, udt, maxLookPitch, settleDelay, settleRate)) {
        self.setPositionAndRotation(basePosition_, baseRotation_);
        return;
    }
    const vec3 pivot = t.position() + vec3(0, lookHeight, 0);
    const vec3 right = baseRotation_ * vec3(1, 0, 0);
    const quat swing = glm::angleAxis(glm::radians(offset.yaw), vec3(0, 1, 0)) *
                       glm::angleAxis(glm::radians(offset.pitch), glm::normalize(vec3(right.x, 0, right.z) + vec3(1e-6f)));
    // Position and rotation take the same swing about the look point, so that point keeps its
    // place in the picture and its distance.
    self.setPositionAndRotation(pivot + swing * (basePosition_ - pivot), glm::normalize(swing * baseRotation_));
}

} // namespace tf
