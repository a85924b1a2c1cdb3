#pragma once
// The car's chase camera: rides behind and above its target, turning with the target's
// heading and looking at a point just above it. At start-up it takes as its target the
// active entity tagged `targetTag` ("PlayerCar"); while there is none it looks again each
// frame, and a target that is destroyed is looked for again the same way.
//
//   "CarChaseCamera": {"targetTag": "PlayerCar", "distance": 8, "height": 3}
//
// Followed after all per-frame work, so it sees where the physics step left the car.
// Factors times the frame step of 1 or more snap straight onto the goal.
#include "platform/core/Reflection.h"

namespace tf {

class CarChaseCamera : public Component {
  public:
    std::string targetTag = "PlayerCar";
    EntityRef Target;
    float distance = 8.f;
    float height = 3.f;
    float lookHeight = 1.f;
    float positionDamping = 5.f; // per second
    float rotationDamping = 6.f; // per second

    void start() override;
    void lateUpdate() override;

  private:
    void findTarget();
};

} // namespace tf
