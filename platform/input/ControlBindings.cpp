/*
 * Reads the project's named controls from JSON and answers whether one is held or was pressed this
 * frame. Parsing fills a list of entries, which is fetched anew from the scene manager's project
 * whenever a control is looked up or applied. Queries go through one shared reader that tries
 * keyboard, then gamepad, then touch, and stops at the first that is active.
 */
#include "platform/input/ControlBindings.h"

#include "platform/input/ControlWords.h"

#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

#include <cctype>

void tf::StructFields<tf::NamedInput>::describe(tf::StructBuilder<tf::NamedInput>& s) {
    s.field("keyboard", &NamedInput::keyboard).field("gamepad", &NamedInput::gamepad).field("touch", &NamedInput::touch);
}

namespace tf {
namespace {

// `wentDown`: the press of this frame, else the held state.
bool read(const NamedInput& in, const Input& input, bool wentDown) {
    // A name that matches a configured button is read as that button alone; only otherwise is it
    // tried as a single key. A name that is neither counts as not pressed.
    if (!in.keyboard.empty()) {
        if (input.bindings().findButton(in.keyboard)) {
            if (wentDown ? input.getButtonDown(in.keyboard) : input.getButton(in.keyboard)) return true;
        } else if (auto k = keyOfBinding(in.keyboard)) {
            if (wentDown ? input.getKeyDown(*k) : input.getKey(*k)) return true;
        }
    }
    auto fed = [&](std::string_view name) {
        const EdgeState& s = input.buttonFeed(name);
        return wentDown ? s.down : s.held;
    };
    if (!in.gamepad.empty()) {
        // "pad <button>", built on the stack: read every frame, it must not allocate.
        char name[48] = "pad ";
        // Writing starts after the four characters of the prefix, so "A" becomes "pad a". The loop
        // stops at 47 characters in total, cutting a longer name instead of running past the
        // buffer.
        size_t n = 4;
        for (char c : in.gamepad) {
            if (n + 1 >= sizeof name) break;
            name[n++] = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (fed(std::string_view(name, n))) return true;
    }
    // Touch names are looked up exactly as written, without the prefix or the lower-casing given
    // to gamepad names.
    return !in.touch.empty() && fed(in.touch);
}

} // namespace

bool NamedInput::held(const Input& input) const {
    return read(*this, input, false);
}

bool NamedInput::down(const Input& input) const {
    return read(*this, input, true);
}

// Returns an empty string on success, and null controls simply mean an empty list. On an error
// `out` keeps the entries completed before the bad one.
std::string ControlBindings::parse(const Json& controls, std::vector<ControlEntry>& out) {
    out.clear();
    if (controls.is_null()) return {};
    if (!controls.is_object()) return "expected an object";
    for (auto it = controls.begin(); it != controls.end(); ++it) {
        const std::string& name = it.key();
        const Json& e = it.value();
        if (!e.is_object()) return "entry '" + name + "': expected an object";
        ControlEntry c;
        c.name = name;
        // The entry's key serves as its label until a "label" field replaces it.
        c.label = name;
        for (auto f = e.begin(); f != e.end(); ++f) {
            const std::string& k = f.key();
            if (k == "display") {
                if (!f->is_boolean()) return "entry '" + name + "': field 'display': expected true or false";
                c.display = f->get<bool>();
                continue;
            }
            // Picks the member a text field is stored in; null marks a key that is not known,
            // which ends the parse.
            std::string* slot = k == "label"        ? &c.label
                                : k == "touchLabel" ? &c.touchLabel
                                : k == "keyboard" ? &c.input.keyboard
                                : k == "gamepad"  ? &c.input.gamepad
                                : k == "touch"    ? &c.input.touch
                                                  : nullptr;
            if (!slot) return "entry '" + name + "': unknown field '" + k + "'";
            if (!f->is_string()) return "entry '" + name + "': field '" + k + "': expected a text";
            *slot = f->get<std::string>();
        }
        out.push_back(std::move(c));
    }
    return {};
}

std::vector<ControlEntry> ControlBindings::of(const World& world) {
    std::vector<ControlEntry> out;
    if (auto* scenes = world.system<SceneManager>()) parse(scenes->project().controls, out);
    return out;
}

// Replaces `input` as a whole, including the devices the entry does not mention. Without a
// matching entry, or when it is marked display, `input` keeps what the caller put there. Each call
// parses the controls again, so it suits setup better than every frame.
void ControlBindings::apply(const World& world, const std::string& name, NamedInput& input) {
    for (const ControlEntry& c : of(world))
        if (c.name == name && !c.display) input = c.input;
}

} // namespace tf
