#pragma once
// The player's driver: fills the RaycastCar on its entity from the input each frame. Keys,
// a game controller's left stick and the on-screen joystick all feed the same named axes
// and buttons, so one driver serves every device.
//
//   "CarUserControl": {"steerAxis": "Horizontal", "throttleAxis": "Vertical",
//                      "handbrakeButton": "Jump", "fireButton": "Fire1"}
//
// The throttle axis both drives and (held against the motion) brakes, then reverses. An empty
// name leaves that part of the record alone.
#include "platform/core/Reflection.h"

namespace tf {

class CarUserControl : public Component {
  public:
    std::string steerAxis = "Horizontal";
    std::string throttleAxis = "Vertical";
    std::string handbrakeButton = "Jump";
    std::string fireButton = "Fire1";

    void update() override;
    /// A hidden car lets go: nothing stays pressed for when it shows again.
    void onDisable() override;
};

} // namespace tf
