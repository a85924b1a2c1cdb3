#pragma once
// The player's driver of a ThirdPersonController on the same entity: reads the movement axes
// and the named inputs each frame and fills the controller's control record, with movement
// taken relative to the camera's heading. Straight back walks backwards (the body keeps
// facing the camera's way, as when strafing) rather than turning round to face the camera.
//
// Each named input has a keyboard, a gamepad and an on-screen binding (see ControlBindings.h);
// the project settings' "controls" entries of the same names ("jumpInput", "flyInput", ...)
// replace the defaults below when the component wakes.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/input/ControlBindings.h"

#include <string>

namespace tf {

class ThirdPersonInput : public Component {
  public:
    std::string horizontalInput = "Horizontal";
    std::string verticalInput = "Vertical";
    /// Whose heading "ahead" is; the entity tagged "MainCamera" when empty.
    EntityRef cameraMain;
    NamedInput jumpInput{"space", "a", "Jump"};
    NamedInput sprintInput{"left shift", "leftstick", "Sprint"};
    NamedInput strafeInput{"", "", ""};
    NamedInput attackInput{"Fire1", "", "Fire1"};
    NamedInput flyInput{"Alpha9", "X", "Alpha9"};
    NamedInput flyUpInput{"Alpha8", "X", "Alpha8"};
    NamedInput flyDownInput{"Alpha7", "X", "Alpha7"};

    void awake() override;
    void update() override;
};

} // namespace tf
