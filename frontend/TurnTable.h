#pragma once
// Turns its entity about the vertical axis at a steady rate (the garage's display stand).
#include "platform/core/Reflection.h"

namespace tf {

class TurnTable : public Component {
  public:
    float degreesPerSecond = 30;

    void update() override;
};

} // namespace tf
