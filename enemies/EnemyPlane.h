#pragma once
// A plane that circles for ever at constant speed and turn rate; it has no health.
#include "platform/core/Reflection.h"

namespace tf {

class EnemyPlane : public Component {
  public:
    float Speed = 20;
    float TurnRate = 10; // degrees per second about its own up axis

    void fixedUpdate() override;
};

} // namespace tf
