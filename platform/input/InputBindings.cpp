/*
 * Holds the table of axes and virtual buttons that the input state reads, and builds it from
 * built-in entries and the project's JSON. load checks and parses the whole "input" object into
 * local lists before it changes the table, so an error leaves the old bindings as they were. The
 * read and parse helpers return an error text, empty on success, to which load adds the place of
 * the entry. An axis name may have several entries, for example one for keys and one for the
 * mouse, while a button name has one.
 */
#include "platform/input/InputBindings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>

namespace tf {
namespace {

using nlohmann::json;

// Shared by the built-in mouse axes and by file entries with mouseMotion that give no sensitivity
// of their own.
constexpr float kDefaultMouseSensitivity = 0.1f;

// Sets only the name and keys; sensitivity, gravity, dead zone and snap stay at the defaults of
// AxisBinding.
AxisBinding keyAxis(std::string name, Key pos, Key neg, std::optional<Key> altPos,
                    std::optional<Key> altNeg) {
    AxisBinding a;
    a.name = std::move(name);
    a.positive = pos;
    a.negative = neg;
    a.altPositive = altPos;
    a.altNegative = altNeg;
    return a;
}

// Gravity, snap and dead zone are turned off here because their AxisBinding defaults also serve
// key axes.
AxisBinding mouseAxis(std::string name, MouseAxis axis) {
    AxisBinding a;
    a.name = std::move(name);
    a.mouseMotion = axis;
    a.sensitivity = kDefaultMouseSensitivity;
    a.gravity = 0;
    a.snap = false;
    a.deadZone = 0;
    return a;
}

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

std::string fieldError(std::string_view field, std::string_view what) {
    return "field " + inQuotes(field) + " " + std::string(what);
}

// null and "" both mean no key and clear the slot, which is not an error. An unknown name also
// leaves the slot empty, but returns an error.
std::string readKey(const json& v, std::string_view field, std::optional<Key>& out) {
    if (v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty())) {
        out.reset();
        return {};
    }
    if (!v.is_string()) return fieldError(field, "must be a key name");
    const auto& text = v.get_ref<const std::string&>();
    out = parseKey(text);
    return out ? std::string{} : fieldError(field, "has an unknown key name " + inQuotes(text));
}

// Non-negative numbers; a dead zone must also stay below 1 or the axis could never move.
std::string readNumber(const json& v, std::string_view field, float& out, bool belowOne = false) {
    const char* rule = belowOne ? "must be a number from 0 up to (not including) 1" : "must be a number >= 0";
    if (!v.is_number()) return fieldError(field, rule);
    // Range checks are made on the double, before it is narrowed to float. For a dead zone, 0 and
    // 0.5 pass while 1 is refused.
    double d = v.get<double>();
    if (!std::isfinite(d) || d < 0 || (belowOne && d >= 1)) return fieldError(field, rule);
    out = static_cast<float>(d);
    return {};
}

// Strict on purpose of the format: 0, 1 and "true" are errors, as only JSON booleans pass.
std::string readBool(const json& v, std::string_view field, bool& out) {
    if (!v.is_boolean()) return fieldError(field, "must be true or false");
    out = v.get<bool>();
    return {};
}

std::string readName(const json& entry, std::string& out) {
    auto it = entry.find("name");
    if (it == entry.end()) return fieldError("name", "is missing");
    if (!it->is_string() || it->get_ref<const std::string&>().empty())
        return fieldError("name", "must be a non-empty text");
    out = it->get<std::string>();
    return {};
}

// Fills `a` field by field and stops at the first error. A field that is left out keeps the value
// `a` came with, and an unknown field is an error, so a misspelt name is reported instead of being
// ignored.
std::string parseAxis(const json& e, AxisBinding& a) {
    if (!e.is_object()) return "must be an object";
    if (auto err = readName(e, a.name); !err.empty()) return err;
    bool hasSensitivity = false;
    for (const auto& [field, v] : e.items()) {
        std::string err;
        if (field == "name") continue;
        if (field == "positive")
            err = readKey(v, field, a.positive);
        else if (field == "negative")
            err = readKey(v, field, a.negative);
        else if (field == "altPositive")
            err = readKey(v, field, a.altPositive);
        else if (field == "altNegative")
            err = readKey(v, field, a.altNegative);
        else if (field == "sensitivity") {
            err = readNumber(v, field, a.sensitivity);
            // Remembers that the file gave a value, since a sensitivity equal to the default could
            // not be told from a missing one afterwards.
            hasSensitivity = true;
        } else if (field == "gravity")
            err = readNumber(v, field, a.gravity);
        else if (field == "deadZone")
            err = readNumber(v, field, a.deadZone, true);
        else if (field == "snap")
            err = readBool(v, field, a.snap);
        else if (field == "invert")
            err = readBool(v, field, a.invert);
        else if (field == "mouseMotion") {
            // A value that is not a string becomes an empty text and so ends in the same error as
            // a wrong letter.
            std::string text = v.is_string() ? v.get<std::string>() : std::string{};
            if (text == "x")
                a.mouseMotion = MouseAxis::X;
            else if (text == "y")
                a.mouseMotion = MouseAxis::Y;
            else
                err = fieldError(field, "must be \"x\" or \"y\"");
        } else
            err = "unknown field " + inQuotes(field);
        if (!err.empty()) return err;
    }
    // Checked after the loop because it concerns several fields together, so the result does not
    // depend on the order in which they are visited.
    if (a.mouseMotion != MouseAxis::None) {
        if (a.positive || a.negative || a.altPositive || a.altNegative)
            return fieldError("mouseMotion",
                              "cannot be combined with keys (use a second entry of that name)");
        if (!hasSensitivity) a.sensitivity = kDefaultMouseSensitivity;
    }
    return {};
}

// Both lists are optional, so a button with only a name is accepted and has nothing bound to it.
std::string parseButton(const json& e, ButtonBinding& b) {
    if (!e.is_object()) return "must be an object";
    if (auto err = readName(e, b.name); !err.empty()) return err;
    for (const auto& [field, v] : e.items()) {
        if (field == "name") continue;
        if (field != "keys" && field != "mouseButtons") return "unknown field " + inQuotes(field);
        if (!v.is_array()) return fieldError(field, "must be a list of names");
        for (const auto& item : v) {
            // A value that is not a string is dumped as JSON just for the message: the number 5 in
            // "keys" is reported as unknown key name "5".
            std::string text = item.is_string() ? item.get<std::string>() : item.dump();
            if (field == "keys") {
                auto key = item.is_string() ? parseKey(text) : std::nullopt;
                if (!key) return fieldError(field, "has an unknown key name " + inQuotes(text));
                b.keys.push_back(*key);
            } else {
                auto button = item.is_string() ? parseMouseButton(text) : std::nullopt;
                if (!button) return fieldError(field, "has an unknown mouse button " + inQuotes(text));
                b.mouseButtons.push_back(*button);
            }
        }
    }
    return {};
}

// "input.axes[2] "Horizontal"": the entry's place, and its name when it has one.
std::string entryLabel(std::string_view list, std::size_t index, const json& e) {
    std::string label = "input." + std::string(list) + "[" + std::to_string(index) + "]";
    if (e.is_object()) {
        auto it = e.find("name");
        if (it != e.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
            label += " " + inQuotes(it->get_ref<const std::string&>());
    }
    return label;
}

} // namespace

// "Hori" and "Vert" repeat the keys of "Horizontal" and "Vertical" as separate entries, so
// replacing one name leaves its twin unchanged.
InputBindings InputBindings::defaults() {
    InputBindings b;
    b.axes_.push_back(keyAxis("Horizontal", Key::D, Key::A, Key::Right, Key::Left));
    b.axes_.push_back(keyAxis("Vertical", Key::W, Key::S, Key::Up, Key::Down));
    b.axes_.push_back(keyAxis("Hori", Key::D, Key::A, Key::Right, Key::Left));
    b.axes_.push_back(keyAxis("Vert", Key::W, Key::S, Key::Up, Key::Down));
    AxisBinding jump;
    jump.name = "Jump";
    jump.positive = Key::Space;
    // A jump is a button press: no ramp in or out.
    jump.sensitivity = 1000;
    jump.gravity = 1000;
    b.axes_.push_back(jump);
    b.axes_.push_back(mouseAxis("Mouse X", MouseAxis::X));
    b.axes_.push_back(mouseAxis("Mouse Y", MouseAxis::Y));

    // The braces hold the name, then the keys, then the mouse buttons.
    b.buttons_.push_back({"Fire1", {Key::LeftCtrl}, {MouseButton::Left}});
    // The right mouse button looks round; the lock and the missiles have a key of their own.
    b.buttons_.push_back({"Fire2", {Key::Q, Key::LeftAlt}, {}});
    b.buttons_.push_back({"Fire3", {Key::LeftShift}, {MouseButton::Middle}});
    b.buttons_.push_back({"Jump", {Key::Space}, {}});
    b.buttons_.push_back({"Submit", {Key::Return}, {}});
    b.buttons_.push_back({"Cancel", {Key::Escape}, {}});
    return b;
}

// The pointer goes into buttons_, so it must not be kept across setButton, load or anything else
// that changes the list. Names match exactly, case included; nullptr means there is no such
// button.
const ButtonBinding* InputBindings::findButton(std::string_view name) const {
    for (const auto& b : buttons_)
        if (b.name == name) return &b;
    return nullptr;
}

bool InputBindings::hasAxis(std::string_view name) const {
    return std::any_of(axes_.begin(), axes_.end(), [&](const AxisBinding& a) { return a.name == name; });
}

// Drops every entry of that name, then adds this one, so it cannot be used to give a name a second
// entry. The replaced axis moves to the end of the list.
void InputBindings::setAxis(AxisBinding axis) {
    std::erase_if(axes_, [&](const AxisBinding& a) { return a.name == axis.name; });
    axes_.push_back(std::move(axis));
}

// Keeps button names unique, which lets findButton stop at its first match.
void InputBindings::setButton(ButtonBinding button) {
    std::erase_if(buttons_, [&](const ButtonBinding& b) { return b.name == button.name; });
    buttons_.push_back(std::move(button));
}

// null means the project sets no input, and keeps the current bindings without an error.
std::string InputBindings::load(const json& input) {
    if (input.is_null()) return {};
    if (!input.is_object()) return "input: must be an object";
    for (const auto& [field, v] : input.items()) {
        if (field != "axes" && field != "buttons") return "input: unknown field " + inQuotes(field);
        if (!v.is_array()) return "input: field " + inQuotes(field) + " must be a list";
    }
    std::vector<AxisBinding> axes;
    std::vector<ButtonBinding> buttons;
    if (auto it = input.find("axes"); it != input.end()) {
        for (std::size_t i = 0; i < it->size(); ++i) {
            AxisBinding a;
            if (auto err = parseAxis((*it)[i], a); !err.empty())
                return entryLabel("axes", i, (*it)[i]) + ": " + err;
            axes.push_back(std::move(a));
        }
    }
    if (auto it = input.find("buttons"); it != input.end()) {
        // Two buttons of one name are refused because setButton would silently keep just the last.
        // Axes have no such check, as repeated names are allowed there.
        std::set<std::string> seen;
        for (std::size_t i = 0; i < it->size(); ++i) {
            ButtonBinding b;
            if (auto err = parseButton((*it)[i], b); !err.empty())
                return entryLabel("buttons", i, (*it)[i]) + ": " + err;
            if (!seen.insert(b.name).second) return entryLabel("buttons", i, (*it)[i]) + ": defined twice";
            buttons.push_back(std::move(b));
        }
    }
    // Every name the file mentions replaces all built-in entries of that name.
    std::set<std::string> axisNames;
    for (const auto& a : axes)
        axisNames.insert(a.name);
    // The old entries go before the new ones come in, or the new ones would be erased as well. A
    // file with one "Horizontal" entry removes the built-in "Horizontal" and keeps "Hori".
    std::erase_if(axes_, [&](const AxisBinding& a) { return axisNames.count(a.name) != 0; });
    // Inserted as a group and not through setAxis, which would let each entry remove an earlier
    // one of the same name from this file.
    axes_.insert(axes_.end(), axes.begin(), axes.end());
    for (auto& b : buttons)
        setButton(std::move(b));
    return {};
}

} // namespace tf
