/*
 * Accumulates one angle per frame and writes it over the chosen axis of the angles stored at
 * start, so reading the transform back can't add drift.
 */
#include "player/HeliRotorController.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>

namespace tf {

TF_COMPONENT(HeliRotorController, Component) {
    using H = HeliRotorController;
    t.field("InverceRotate", &H::InverceRotate)
        .field("RotateAxis", &H::RotateAxis)
        .field("_rotarSpeed", &H::_rotarSpeed)
        .field("rotateDegree", &H::rotateDegree)
        .field("OriginalRotate", &H::OriginalRotate);
}

void HeliRotorController::setRotarSpeed(float speed) {
    // Clamping would let NaN through and it would stick in rotateDegree, so a non-finite speed
    // stops the rotor.
    _rotarSpeed = std::isfinite(speed) ? std::clamp(speed, 0.f, 3000.f) : 0.f;
}

void HeliRotorController::start() {
    OriginalRotate = transform().localEulerAngles();
}

void HeliRotorController::update() {
    const float step = RotarSpeed() * world().time().deltaTime();
    rotateDegree += InverceRotate ? -step : step;
    // Wrapping keeps the float small and precise: 370 becomes 10, -370 becomes -10.
    rotateDegree = std::fmod(rotateDegree, 360.f); // keeps the sign
    vec3 e = OriginalRotate;
    e[std::clamp(int(RotateAxis), 0, 2)] = rotateDegree;
    transform().setLocalEulerAngles(e);
}

} // namespace tf
