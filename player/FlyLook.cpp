#include "player/FlyLook.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace tf {

TF_COMPONENT(FlyLook, Component) {
    using C = FlyLook;
    t.field("look", &C::look)
        .field("maxLookPitch", &C::maxLookPitch)
        .field("settleDelay", &C::settleDelay)
        .field("settleRate", &C::settleRate);
}

void FlyLook::start() {
    basePosition_ = transform().localPosition();
    baseRotation_ = transform().localRotation();
}

void FlyLook::lateUpdate() {
    const float dt = world().time().unscaledDeltaTime();
    vec2 turn(0.0f);
    if (const Input* in = world().input()) turn = look.turn(*in, dt);
    if (!offset.step(turn, dt, maxLookPitch, settleDelay, settleRate)) {
        // Settled: exactly where the scene put it, and left alone while no one looks round.
        if (swung_) transform().setLocalPosition(basePosition_), transform().setLocalRotation(baseRotation_);
        swung_ = false;
        return;
    }
    swung_ = true;
    // In the rig's own frame: its origin is the flying car, its up the world's up.
    const quat swing = glm::angleAxis(glm::radians(offset.yaw), vec3(0, 1, 0)) *
                       glm::angleAxis(glm::radians(offset.pitch), vec3(1, 0, 0));
    transform().setLocalPosition(swing * basePosition_);
    transform().setLocalRotation(glm::normalize(swing * baseRotation_));
}

} // namespace tf
