/*
 * Builds the controls list as four strings, one per column, and writes them to labels once, in
 * awake; afterwards update only flips the panel on the toggle key. Row n of each string describes
 * the same control, so whatever adds a row must add exactly one line to every column.
 */
#include "platform/ui/ControlsHelp.h"

#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/input/ControlBindings.h"
#include "platform/input/ControlWords.h"
#include "platform/input/Input.h"
#include "platform/input/InputBindings.h"
#include "platform/ui/Text.h"

#include <sstream>

namespace tf {

TF_COMPONENT(ControlsHelp, Component) {
    t.field("panel", &ControlsHelp::panel)
        .field("text", &ControlsHelp::text)
        .field("keyboardText", &ControlsHelp::keyboardText)
        .field("gamepadText", &ControlsHelp::gamepadText)
        .field("touchText", &ControlsHelp::touchText)
        .field("toggleKey", &ControlsHelp::toggleKey)
        .field("fontSize", &ControlsHelp::fontSize);
}

namespace {

std::string orDash(const std::string& s) {
    return s.empty() ? "-" : s;
}

// The newline goes between lines, never at the end. An empty first line would leave the column
// empty and the next line would take its place; the headings prevent that.
void addLine(std::string& column, const std::string& line) {
    if (!column.empty()) column += "\n";
    column += line;
}

/// The bindings the world's input reads, else the built-in ones with the project's on top
/// (a menu scene without input still names the keys the game will use).
InputBindings bindingsOf(const World& world) {
    if (const Input* in = world.input()) return in->bindings();
    InputBindings b = InputBindings::defaults();
    if (auto* scenes = world.system<SceneManager>(); scenes && !scenes->project().input.is_null())
        b.load(scenes->project().input);
    return b;
}

} // namespace

// The actions column drives the loop, and the other three are read in step with it. "Jump",
// "Space", "A" and "-" on one row become "Jump:   Space   |   A   |   -".
std::string ControlsTable::joined() const {
    std::istringstream a(actions), k(keyboard), g(gamepad), t(touch);
    std::string out, la, lk, lg, lt;
    while (std::getline(a, la)) {
        std::getline(k, lk);
        std::getline(g, lg);
        std::getline(t, lt);
        addLine(out, la + ":   " + lk + "   |   " + lg + "   |   " + lt);
    }
    return out;
}

ControlsTable ControlsHelp::describe(const World& world) {
    const InputBindings bindings = bindingsOf(world);
    ControlsTable t{"ACTION", "KEYBOARD", "GAMEPAD", "TOUCH"};
    for (const ControlEntry& c : ControlBindings::of(world)) {
        addLine(t.actions, c.label);
        // An input without words becomes a dash, so that the row is never blank in this column.
        addLine(t.keyboard, orDash(keyboardWords(c.input.keyboard, bindings)));
        addLine(t.gamepad, orDash(gamepadWords(c.input.gamepad)));
        addLine(t.touch, orDash(touchWords(c)));
    }
    return t;
}

void ControlsHelp::awake() {
    const ControlsTable table = describe(world());
    Text* k = keyboardText.get();
    Text* g = gamepadText.get();
    Text* p = touchText.get();
    // The split layout needs all three labels. With one missing, the whole table goes into `text`
    // and the others keep what they had.
    const bool columns = k && g && p;
    auto fill = [&](Text* label, const std::string& s) {
        if (!label) return;
        label->text = s;
        // Zero or less leaves the label's own size.
        if (fontSize > 0) label->fontSize = fontSize;
    };
    fill(text.get(), columns ? table.actions : table.joined());
    if (!columns) return;
    fill(k, table.keyboard);
    fill(g, table.gamepad);
    fill(p, table.touch);
}

void ControlsHelp::update() {
    const Input* in = world().input();
    if (!in) return;
    if (toggleKey.empty()) return;
    if (auto k = parseKey(toggleKey); k && in->getKeyDown(*k))
        if (Entity* p = panel.get()) p->setActive(!p->activeFlag());
}

} // namespace tf
