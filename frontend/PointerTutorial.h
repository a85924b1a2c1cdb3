#pragma once
// A single hint that belongs to level 3: in any other level it hides itself at the start.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

namespace tf {

class PointerTutorial : public Component {
  public:
    EntityRef pointer;

    void start() override;
};

} // namespace tf
