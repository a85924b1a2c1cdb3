#pragma once
#include "platform/input/DeviceEvent.h"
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
        Device,      // device, screen: a raw device event for the device router
    };

    Kind kind = Kind::Key;
    Key key = Key::A;
    MouseButton mouseButton = MouseButton::Left;
    bool down = false;
    float x = 0, y = 0;
    std::string name;
    DeviceEvent device;
    glm::vec2 screen{0.0f}; // Device: the screen (window) size the event was made on

    bool operator==(const InputEvent&) const = default;
};

} // namespace tf
