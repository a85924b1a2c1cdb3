#pragma once
// A controls page that lists the project's controls (ControlBindings.h) with their keyboard,
// gamepad and on-screen bindings in a player's words (ControlWords.h): F1 (or `toggleKey`)
// shows and hides `panel` (which other buttons, the pause screen's, may open too). The list is
// written when the component wakes, one control a row in the settings' order, under a heading
// row, at `fontSize` when it is set: into four column labels when `keyboardText`,
// `gamepadText` and `touchText` are set (`text` then holds the actions), else all into `text`.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <string>

namespace tf {

class Text;

/// The columns of the list, one line per row, the heading first.
struct ControlsTable {
    std::string actions, keyboard, gamepad, touch;
    /// All four columns in one text, a control a line.
    std::string joined() const;
};

class ControlsHelp : public Component {
  public:
    EntityRef panel;
    Ref<Text> text;
    Ref<Text> keyboardText;
    Ref<Text> gamepadText;
    Ref<Text> touchText;
    std::string toggleKey = "f1"; // empty: the list only
    int fontSize = 0;

    /// The project's controls of `world` as the pages show them.
    static ControlsTable describe(const World& world);

    void awake() override;
    void update() override;
};

} // namespace tf
