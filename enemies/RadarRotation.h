#pragma once
// Spins a prop (a radar dish) about its own up axis.
#include "platform/core/Reflection.h"

namespace tf {

class RadarRotation : public Component {
  public:
    float Speed = 100; // degrees per second

    void update() override;
};

} // namespace tf
