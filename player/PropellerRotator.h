#pragma once
// Turns its entity about its own forward axis at a constant _speed, degrees per second.
#include "platform/core/Reflection.h"

namespace tf {

class PropellerRotator : public Component {
  public:
    float _speed = 100;

    void update() override;
};

} // namespace tf
