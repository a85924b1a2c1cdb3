#pragma once
// A rolling body: the movement axes push the Rigidbody on its entity with a world torque
// (Horizontal about x, Vertical about z), Speed per unit, each frame.
#include "platform/core/Reflection.h"

namespace tf {

class PlayerController : public Component {
  public:
    float Speed = 0;

    void update() override;
};

} // namespace tf
