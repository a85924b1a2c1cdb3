/*
 * A routine and update share newSmokeRotation: the routine draws a random offset at a fixed rate,
 * and update moves smokeRotation toward it at limited speed and writes its sum with startingEulers
 * to the transform. start has to record startingEulers before update first overwrites the
 * orientation.
 */
#include "airdefence/SmokeDirection.h"

#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(SmokeDirection, Component) {
    t.field("SmokeJitteringSpeed", &SmokeDirection::SmokeJitteringSpeed)
        .field("JitterMaximumAngle", &SmokeDirection::JitterMaximumAngle)
        .field("RefreshRate", &SmokeDirection::RefreshRate)
        .field("startingEulers", &SmokeDirection::startingEulers)
        .field("newSmokeRotation", &SmokeDirection::newSmokeRotation)
        .field("smokeRotation", &SmokeDirection::smokeRotation);
}

void SmokeDirection::start() {
    startingEulers = transform().localEulerAngles();
    startRoutine(NewRotationTarget());
}

Routine SmokeDirection::NewRotationTarget() {
    for (;;) {
        Random& random = world().random();
        const float m = JitterMaximumAngle;
        // Separate statements fix the order of the draws; as constructor arguments their order
        // would be unspecified.
        const float x = random.range(-m, m);
        const float y = random.range(-m, m);
        const float z = random.range(-m, m);
        newSmokeRotation = vec3(x, y, z);
        if (SmokeJitteringSpeed <= 0) SmokeJitteringSpeed = 1;
        co_await waitSeconds(1.f / RefreshRate);
    }
}

void SmokeDirection::update() {
    const vec3 to = newSmokeRotation - smokeRotation;
    const float length = glm::length(to);
    const float step = SmokeJitteringSpeed * world().time().deltaTime();
    // Lands on the target instead of overshooting: with a step of 1.8, an offset 5 away moves 1.8
    // and one 1 away arrives.
    smokeRotation = length <= step || length < 1e-9f ? newSmokeRotation : smokeRotation + to / length * step;
    transform().setEulerAngles(startingEulers + smokeRotation);
}

} // namespace tf
