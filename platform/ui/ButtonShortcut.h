#pragma once
// A keyboard and gamepad shortcut for the on-screen button on the same entity: pressing the
// input clicks the button, so a shortcut works exactly while its button can be clicked (its
// entity active, the button enabled and interactable). The project settings' "controls"
// entry named by `action` replaces `input` when the component wakes (see ControlBindings.h).
#include "platform/core/Reflection.h"
#include "platform/input/ControlBindings.h"

#include <string>

namespace tf {

class ButtonShortcut : public Component {
  public:
    std::string action; // the entry of the project's controls, when there is one
    NamedInput input;

    void awake() override;
    void update() override;
};

} // namespace tf
