#pragma once
// Starts the car's transformation animation: while Space is held it sets the animator's
// "Trans" flag (nothing sets it back).
#include "platform/core/Reflection.h"

namespace tf {

class Animator;

class CarTransAnim : public Component {
  public:
    Ref<Animator> animator;

    void start() override;
    void update() override;
    void TransCarAnim();
};

} // namespace tf
