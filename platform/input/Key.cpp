/*
 * Translates keys and mouse buttons to their names and back through two tables whose positions
 * equal the enumerator values. Naming is a bounds-checked index; parsing is a linear, case-blind
 * scan whose hit is cast back to the enumeration.
 */
#include "platform/input/Key.h"

#include <array>

namespace tf {
namespace {

// Indexed by the enumeration, so the order here must follow Key.h.
// clang-format off
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u",
    "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "up", "down", "left", "right",
    "space", "escape", "return", "tab", "backspace", "delete", "insert", "home", "end", "page up",
    "page down", "caps lock",
    "left shift", "right shift", "left ctrl", "right ctrl", "left alt", "right alt",
    "-", "=", "[", "]", "\\", ";", "'", "`", ",", ".", "/",
    "keypad 0", "keypad 1", "keypad 2", "keypad 3", "keypad 4", "keypad 5", "keypad 6", "keypad 7",
    "keypad 8", "keypad 9",
    "keypad +", "keypad -", "keypad *", "keypad /", "keypad .", "keypad enter",
};
// clang-format on

static_assert(!kKeyNames.back().empty(), "a key name is missing");

constexpr std::array<std::string_view, kMouseButtonCount> kMouseButtonNames = {"left", "right", "middle"};

// Folds just A to Z, whatever the locale: 'Q' becomes 'q', while digits, punctuation and non-ASCII
// bytes pass through.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// The position found is the enumerator's value, so "B" gives 1, which is Key::B.
template <std::size_t N>
std::optional<std::size_t> find(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (equalsIgnoringCase(names[i], name)) return i;
    return std::nullopt;
}

} // namespace

std::string_view keyName(Key key) {
    // A negative value wraps to a huge size_t, so one upper check covers both ends; Key::Count
    // equals kKeyCount and gets the empty name too.
    auto i = static_cast<std::size_t>(key);
    return i < kKeyCount ? kKeyNames[i] : std::string_view{};
}

std::optional<Key> parseKey(std::string_view name) {
    if (auto i = find(kKeyNames, name)) return static_cast<Key>(*i);
    return std::nullopt;
}

std::string_view mouseButtonName(MouseButton button) {
    auto i = static_cast<std::size_t>(button);
    return i < kMouseButtonCount ? kMouseButtonNames[i] : std::string_view{};
}

// "left" and "right" are also arrow key names, so the caller must know which of the two parsers it
// wants.
std::optional<MouseButton> parseMouseButton(std::string_view name) {
    if (auto i = find(kMouseButtonNames, name)) return static_cast<MouseButton>(*i);
    return std::nullopt;
}

} // namespace tf
