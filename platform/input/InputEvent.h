#pragma once
// One input event as a device, a feed or a script delivers it to Input.
#include "platform/input/Key.h"

#include <string>

namespace tf {

struct InputEvent {
    enum class Kind {
        Key,         // key, down
        MouseButton, // mouseButton, down
        MouseMove,   // x, y: motion in pixels (y grows downwards, as window coordinates do)
        MousePos,    // x, y: position in window pixels
        Axis,        // name, x: an axis feed value, held until changed
        Button,      // name, down: a virtual button feed
    };

    Kind kind = Kind::Key;
    Key key = Key::A;
    MouseButton mouseButton = MouseButton::Left;
    bool down = false;
    float x = 0, y = 0;
    std::string name;

    bool operator==(const InputEvent&) const = default;
};

} // namespace tf
