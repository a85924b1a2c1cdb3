/*
 * Each update polls the input, which awake may have replaced from the project's controls, and
 * passes a hit to the sibling Button's press, which checks clickability itself.
 */
#include "platform/ui/ButtonShortcut.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"

namespace tf {

TF_COMPONENT(ButtonShortcut, Component) {
    t.field("action", &ButtonShortcut::action).field("input", &ButtonShortcut::input);
}

void ButtonShortcut::awake() {
    if (!action.empty()) ControlBindings::apply(world(), action, input);
}

void ButtonShortcut::update() {
    const Input* in = world().input();
    if (!in || !input.down(*in)) return;
    if (auto* button = getComponent<Button>()) button->press();
}

} // namespace tf
