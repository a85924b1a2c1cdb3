#pragma once
// One event of a device as a window reports it: keys, mouse, touch, game controllers and
// the window's own changes. Plain data without any window-system type, so that the device
// router can run headless and input scripts can record and replay these events exactly.
// Besides what a window reports, scripts may click or hover at a point or at a widget named
// by its entity path, routed as a pointer there would be, and focus a widget.
#include <glm/glm.hpp>

#include <cstdint>
#include <string>

namespace tf {

enum class DeviceEventType {
    Quit,
    Resized,
    FocusGained,
    FocusLost,
    KeyDown,
    KeyUp,
    TextInput,
    MouseMove,
    MouseDown,
    MouseUp,
    MouseWheel,
    ControllerAdded,
    ControllerRemoved,
    ControllerButtonDown,
    ControllerButtonUp,
    ControllerAxis,
    TouchDown,
    TouchUp,
    TouchMove,
    // Scripted pointer actions: at `position`, or at the centre of the widget whose entity
    // path is in `text` when it is not empty. A click is a press and a release there.
    ScriptClick,
    ScriptHover,
    ScriptFocus, // by path only: the widget takes the keyboard focus

};

struct DeviceEvent {
    DeviceEventType type = DeviceEventType::Quit;
    // Keys: the key's name ("W", "Space", "Left Shift", "Escape", "F12"), its key code and the
    // physical scan code (layout independent); `repeat` for auto-repeat.
    std::string key;
    int keyCode = 0;
    int scanCode = 0;
    bool repeat = false;
    bool shift = false, ctrl = false, alt = false;
    /// TextInput: the typed text (UTF-8). ControllerAdded: the controller's name.
    std::string text;
    // Mouse: position and motion in window units; button 1 left, 2 middle, 3 right.
    // Touch: position and motion as fractions (0..1) of the window.
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    int button = 0;
    int clicks = 0;
    glm::vec2 wheel{0.0f};
    /// Mouse events that the system made up from a touch (the touch events come too).
    bool fromTouch = false;
    // Controllers: an id that holds while the controller stays connected, and the control's
    // standard name ("a", "b", "x", "y", "start", "back", "dpup", "leftshoulder", "leftx",
    // "lefty", "rightx", "righty", "lefttrigger", "righttrigger"). `value`: sticks -1..1
    // (y down positive), triggers 0..1, buttons 1 pressed / 0 released.
    int controller = -1;
    std::string control;
    float value = 0.0f;
    // Touch: the finger's id and pressure.
    std::int64_t finger = 0;
    float pressure = 0.0f;
    /// Resized: the new size in window units (see Window::drawableSize for pixels).
    glm::ivec2 size{0};

    bool operator==(const DeviceEvent&) const = default;
};


} // namespace tf
