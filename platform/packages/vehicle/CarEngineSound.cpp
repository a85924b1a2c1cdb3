/*
 * Maps the car's speed and throttle to one 0 to 1 value each frame and blends pitch and volume
 * with it.
 */
#include "platform/packages/vehicle/CarEngineSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Entity.h"
#include "platform/packages/vehicle/RaycastCar.h"

#include <algorithm>
#include <cmath>

namespace tf {

TF_COMPONENT(CarEngineSound, Component) {
    using C = CarEngineSound;
    t.field("idlePitch", &C::idlePitch)
        .field("topPitch", &C::topPitch)
        .field("idleVolume", &C::idleVolume)
        .field("topVolume", &C::topVolume);
}

void CarEngineSound::update() {
    RaycastCar* car = getComponent<RaycastCar>();
    AudioSource* audio = getComponent<AudioSource>();
    if (!car || !audio) return;
    // At half the top speed with full throttle this is 0.5 + 0.15 = 0.65, a pitch of 1.415 with
    // the default fields. Reversing sounds like driving forward, and the 0.1 floor prevents a
    // division by zero.
    const float rev = std::clamp(std::abs(car->forwardSpeed()) / std::max(car->topSpeed, 0.1f) +
                                     0.15f * std::abs(car->control.throttle),
                                 0.f, 1.f);
    audio->setPitch(idlePitch + (topPitch - idlePitch) * rev);
    audio->setVolume(idleVolume + (topVolume - idleVolume) * rev);
}

} // namespace tf
