#pragma once
// A help overlay that lists the project's controls (ControlBindings.h) with their keyboard,
// gamepad and on-screen bindings: F1 (or `toggleKey`) shows and hides `panel` (which other
// buttons, the pause screen's, may open too). The list is written into `text` when the
// component wakes, one control a line in the settings' order, at `fontSize` when it is set.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <string>

namespace tf {

class Text;

class ControlsHelp : public Component {
  public:
    EntityRef panel;
    Ref<Text> text;
    std::string toggleKey = "f1"; // empty: the list only
    int fontSize = 0;

    /// The list as written into `text`.
    static std::string describe(const World& world);

    void awake() override;
    void update() override;
};

} // namespace tf
