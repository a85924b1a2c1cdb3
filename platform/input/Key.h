#pragma once
// Keyboard keys and mouse buttons as the game names them. Names are lower case ("a", "1",
// "f5", "space", "left shift", "page up", "keypad 7"); parsing ignores ASCII case so that
// hand-written bindings and scripts may say "Space".
#include <cstddef>
#include <optional>
#include <string_view>

namespace tf {

// clang-format off
enum class Key {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Up, Down, Left, Right,
    Space, Escape, Return, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown, CapsLock,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, Backquote, Comma, Period, Slash,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadPeriod, KeypadEnter,
    Count // not a key: the number of keys
};
// clang-format on

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

/// The key's canonical name; "" for values outside the enumeration.
std::string_view keyName(Key key);
/// The key with that name (ASCII case ignored); nothing for an unknown name.
std::optional<Key> parseKey(std::string_view name);

enum class MouseButton { Left, Right, Middle };

inline constexpr std::size_t kMouseButtonCount = 3;

/// "left", "right" or "middle"; "" for values outside the enumeration.
std::string_view mouseButtonName(MouseButton button);
/// The button with that name (ASCII case ignored); nothing for an unknown name.
std::optional<MouseButton> parseMouseButton(std::string_view name);

} // namespace tf
