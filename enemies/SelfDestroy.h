#pragma once
// Removes its entity a fixed time after it becomes active.
#include "platform/core/Reflection.h"

namespace tf {

class SelfDestroy : public Component {
  public:
    float TimeToDestroy = 5;

    void start() override;
};

} // namespace tf
