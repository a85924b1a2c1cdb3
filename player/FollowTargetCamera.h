#pragma once
// The flying car's camera rig: moves onto the craft and turns to look along its heading,
// levelled (world up), each physics step. Its children carry the viewing offset.
//
// The craft is the entity tagged "PlayerFlyCar" when the rig first becomes active; while
// there is none (the craft not shown yet) it looks again each physics step.
#include "platform/core/Reflection.h"

namespace tf {

class FollowTargetCamera : public Component {
  public:
    EntityRef Target;
    float PositionFolowForce = 5;
    float RotationFolowForce = 5;

    void start() override;
    void fixedUpdate() override;
};

} // namespace tf
