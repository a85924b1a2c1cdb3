#pragma once
// Slow motion on the Q key: the time scale drops to slowdownFactor and comes back to full
// speed gradually, over slowdownLength seconds of real time. Whenever slow motion is off it
// raises any lower time scale back to 1, so it belongs in the ranges, not in scenes whose
// panels freeze time.
#include "platform/core/Reflection.h"

namespace tf {

class TimeManager : public Component {
  public:
    static constexpr float kBaseStep = 0.02f; // physics step at full speed

    float slowdownFactor = 0.05f;
    float slowdownLength = 2; // real seconds from 0 to full speed
    bool _isSlowMo = false;

    void update() override;

  private:
    void DoSlowMotion();
    void Reset();
    /// The physics step follows the time scale, so that the number of steps per real second
    /// stays the same in slow motion and after it.
    void matchPhysicsStep();
};

} // namespace tf
