#pragma once
// A random wobble for smoke emitters: the entity's world orientation drifts around the local
// orientation it started with, toward a new random offset RefreshRate times a second.
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"

namespace tf {

class SmokeDirection : public Component {
  public:
    float SmokeJitteringSpeed = 90; // degrees per second
    float JitterMaximumAngle = 5;   // degrees per axis
    float RefreshRate = 15;         // new targets per second
    vec3 startingEulers{0};
    vec3 newSmokeRotation{0};
    vec3 smokeRotation{0};

    void start() override;
    void update() override;

  private:
    Routine NewRotationTarget();
};

} // namespace tf
