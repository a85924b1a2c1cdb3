#pragma once
// The words a player reads for a binding: "9" for the digit key, "Left mouse or Left Ctrl" for
// a virtual button, "Pad X" or "Left stick press" for a controller button. The controls pages
// and the tutorial's key captions say bindings this way, never by their internal names.
#include "platform/input/Key.h"

#include <optional>
#include <string>
#include <string_view>

namespace tf {

class InputBindings;
struct ControlEntry;

/// The key of a keyboard binding: a key name of Key.h, or "AlphaN" for the digit N above the
/// letters; nothing for a virtual button or a description.
std::optional<Key> keyOfBinding(std::string_view binding);
/// A keyboard binding of ControlBindings.h: a key name, "AlphaN", or a virtual button of
/// `bindings` (its mouse buttons, then its keys). Anything else is a description and is
/// returned as it is.
std::string keyboardWords(std::string_view binding, const InputBindings& bindings);
/// A game controller button ("x", "leftstick", "rightshoulder"); a description (with a space
/// in it) is returned with its first letter raised.
std::string gamepadWords(std::string_view binding);
/// The on-screen control: the entry's touch label, else its description; "" when it has none.
std::string touchWords(const ControlEntry& entry);

} // namespace tf
