#pragma once
// The car's engine note: the audio source on its entity rises in pitch and volume with the
// speed of the RaycastCar on the same entity, and a little more while the throttle is open.
//
//   "CarEngineSound": {"idlePitch": 0.7, "topPitch": 1.8}
#include "platform/core/Reflection.h"

namespace tf {

class CarEngineSound : public Component {
  public:
    float idlePitch = 0.7f;
    float topPitch = 1.8f;
    float idleVolume = 0.35f;
    float topVolume = 0.8f;

    void update() override;
};

} // namespace tf
