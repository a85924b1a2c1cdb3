/*
 * Writes the control list into the label once, at awake, then polls the toggle key on each update
 * to flip the panel's active flag. Without a label, awake does nothing, but the key still works.
 */
#include "platform/ui/ControlsHelp.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/input/ControlBindings.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"

namespace tf {

TF_COMPONENT(ControlsHelp, Component) {
    t.field("panel", &ControlsHelp::panel)
        .field("text", &ControlsHelp::text)
        .field("toggleKey", &ControlsHelp::toggleKey)
        .field("fontSize", &ControlsHelp::fontSize);
}

namespace {

std::string orDash(const std::string& s) {
    return s.empty() ? "-" : s;
}

} // namespace

std::string ControlsHelp::describe(const World& world) {
    std::string out;
    for (const ControlEntry& c : ControlBindings::of(world)) {
        if (!out.empty()) out += "\n";
        // An entry "Jump" bound only to keyboard "space" reads "Jump:   space   |   pad -   |
        // -".
        out += c.label + ":   " + orDash(c.input.keyboard) + "   |   pad " + orDash(c.input.gamepad) + "   |   " +
               orDash(c.input.touch);
    }
    return out;
}

void ControlsHelp::awake() {
    Text* t = text.get();
    if (!t) return;
    t->text = describe(world());
    // Zero or less keeps the label's own size.
    if (fontSize > 0) t->fontSize = fontSize;
}

void ControlsHelp::update() {
    const Input* in = world().input();
    if (!in) return;
    if (toggleKey.empty()) return;
    // A key name that does not parse toggles nothing.
    if (auto k = parseKey(toggleKey); k && in->getKeyDown(*k))
        if (Entity* p = panel.get()) p->setActive(!p->activeFlag());
}

} // namespace tf
