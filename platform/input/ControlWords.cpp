/*
 * Turns the bindings of a control into the words shown to a player, one function per device. A
 * keyboard binding is looked up first as a virtual button, then as a key, and is otherwise passed
 * through as a description; a gamepad binding goes through a fixed table. Nothing is cached, so
 * the keyboard words follow whatever bindings the caller passes in.
 */
#include "platform/input/ControlWords.h"

#include "platform/input/ControlBindings.h"
#include "platform/input/InputBindings.h"

#include <array>
#include <cctype>
#include <utility>

namespace tf {
namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char holds for non-ASCII bytes.
std::string lowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

/// "left shift" -> "Left Shift", "f1" -> "F1".
std::string titleCase(std::string_view s) {
    std::string out(s);
    bool start = true;
    for (char& c : out) {
        if (start) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        start = c == ' ';
    }
    return out;
}

std::string keyWords(Key key) {
    switch (key) {
    case Key::Up: return "Up arrow";
    case Key::Down: return "Down arrow";
    case Key::Left: return "Left arrow";
    case Key::Right: return "Right arrow";
    default: return titleCase(keyName(key));
    }
}

} // namespace

std::optional<Key> keyOfBinding(std::string_view name) {
    // Needs the digit keys to be consecutive in Key, starting at Num0: "Alpha7" gives Num0 + 7.
    // Any other length, such as "Alpha10", falls through to the key names.
    if (name.size() == 6 && lowerCase(name.substr(0, 5)) == "alpha" && std::isdigit(static_cast<unsigned char>(name[5])))
        return static_cast<Key>(static_cast<int>(Key::Num0) + (name[5] - '0'));
    return parseKey(name);
}

std::string keyboardWords(std::string_view binding, const InputBindings& bindings) {
    if (binding.empty()) return {};
    // Virtual buttons come first, so a name that is both a button and a key reads as the button. A
    // button with nothing bound gives an empty text.
    if (const ButtonBinding* b = bindings.findButton(binding)) {
        std::string out;
        auto add = [&](const std::string& w) { out += (out.empty() ? "" : " or ") + w; };
        for (MouseButton m : b->mouseButtons)
            add(titleCase(mouseButtonName(m)) + " mouse");
        for (Key k : b->keys)
            add(keyWords(k));
        return out;
    }
    if (auto k = keyOfBinding(binding)) return keyWords(*k);
    return std::string(binding);
}

std::string gamepadWords(std::string_view binding) {
    static const std::array<std::pair<std::string_view, std::string_view>, 21> names = {{
        {"a", "Pad A"},
        {"b", "Pad B"},
        {"x", "Pad X"},
        {"y", "Pad Y"},
        {"start", "Pad Start"},
        {"back", "Pad Back"},
        {"guide", "Pad Home"},
        {"leftstick", "Left stick press"},
        {"rightstick", "Right stick press"},
        {"leftshoulder", "Left bumper"},
        {"rightshoulder", "Right bumper"},
        {"lefttrigger", "Left trigger"},
        {"righttrigger", "Right trigger"},
        {"dpup", "D-pad up"},
        {"dpdown", "D-pad down"},
        {"dpleft", "D-pad left"},
        {"dpright", "D-pad right"},
        {"leftx", "Left stick"},
        {"lefty", "Left stick"},
        {"rightx", "Right stick"},
        {"righty", "Right stick"},
    }};
    if (binding.empty()) return {};
    std::string key = lowerCase(binding);
    for (const auto& [name, words] : names)
        if (key == name) return std::string(words);
    // Not empty here, because of the early return above, so out[0] exists.
    std::string out(binding);
    out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

std::string touchWords(const ControlEntry& entry) {
    if (!entry.touchLabel.empty()) return entry.touchLabel;
    // For a real input the touch field is a feed name, so it is shown only for display entries.
    return entry.display ? entry.input.touch : std::string();
}

} // namespace tf
