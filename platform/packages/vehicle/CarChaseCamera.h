#pragma once
// The car's chase camera: rides behind and above its target, turning with the target's
// heading and looking at a point just above it. At start-up it takes as its target the
// active entity tagged `targetTag` ("PlayerCar"); while there is none it looks again each
// frame, and a target that is destroyed is looked for again the same way.
//
//   "CarChaseCamera": {"targetTag": "PlayerCar", "distance": 8, "height": 3}
//
// The player can look round it (LookControl: the mouse with its look button held, the right
// stick, a drag): the view swings round the car by the look's degrees at once, and settles
// back behind the car after `settleDelay` seconds without look input.
//
// Followed after all per-frame work, so it sees where the physics step left the car.
// Factors times the frame step of 1 or more snap straight onto the goal.
#include "platform/core/Reflection.h"
#include "platform/packages/character/LookControl.h"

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
    LookControl look;
    LookOffset offset;        // how far the player has swung the view round the car
    float maxLookPitch = 40;
    float settleDelay = 1.0f; // s without look input before the view settles behind
    float settleRate = 3;     // rate per second of that settling

    void start() override;
    void lateUpdate() override;

  private:
    void findTarget();
    bool hasBase_ = false;
    vec3 basePosition_{0.0f};
    quat baseRotation_{1, 0, 0, 0};
};

} // namespace tf
