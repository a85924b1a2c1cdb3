#pragma once
// Spins a rotor mesh about one of its local axes at RotarSpeed degrees per second, keeping
// the other two angles it had when it first became active.
#include "platform/core/Reflection.h"

namespace tf {

class HeliRotorController : public Component {
  public:
    enum Axis { X = 0, Y = 1, Z = 2 };

    bool InverceRotate = false;
    Axis RotateAxis = Y;
    float _rotarSpeed = 0;
    float rotateDegree = 0;
    vec3 OriginalRotate{0.f};

    float RotarSpeed() const { return _rotarSpeed; }
    /// Clamped to [0, 3000].
    void setRotarSpeed(float speed);

    void start() override;
    void update() override;
};

} // namespace tf

TF_ENUM_NAMES(tf::HeliRotorController::Axis, "X", "Y", "Z");
