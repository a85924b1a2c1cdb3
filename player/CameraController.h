#pragma once
// A free look-around camera: the primary mouse button toggles mouse look (which drifts on,
// keeping 0.9 of the last frame's motion), the movement axes fly it along its own axes,
// twice as fast while Space is held, and Escape quits the application.
#include "platform/core/Reflection.h"

namespace tf {

class CameraController : public Component {
  public:
    bool LockMouse = false;
    float Sensitivity = 20;
    float Speed = 20;
    float AdvanceSpeed = 1;
    float axisX = 0, axisY = 0;
    float lastAxisX = 0, lasAxisY = 0;

    void lateUpdate() override;
};

} // namespace tf
