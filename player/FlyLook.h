#pragma once
// Looking round from the flying car's follow camera: sits on the camera's viewing child (the
// eye under the follow rig) and swings it round the rig's origin, the flying car, by the
// player's look (LookControl) at once; after `settleDelay` seconds without look input it
// settles back to where the scene put it. The follow rig itself moves as before.
#include "platform/core/Reflection.h"
#include "platform/packages/character/LookControl.h"

namespace tf {

class FlyLook : public Component {
  public:
    LookControl look;
    LookOffset offset; // how far the player has swung the view round the car
    float maxLookPitch = 40;
    float settleDelay = 1.0f;
    float settleRate = 3;

    void start() override;
    void lateUpdate() override;

  private:
    vec3 basePosition_{0.0f};
    quat baseRotation_{1, 0, 0, 0};
    bool swung_ = false;
};

} // namespace tf
