#pragma once
// Named axes and virtual buttons: which keys, mouse buttons and mouse motion drive them.
//
// Project settings carry them in their "input" object. Both lists are optional; every name
// they mention replaces the built-in definition of that name, the other built-ins stay:
//
//   "input": {
//     "axes": [
//       { "name": "Horizontal",            // required
//         "positive": "d", "negative": "a", // key names (see Key.h); each optional
//         "altPositive": "right", "altNegative": "left",
//         "mouseMotion": "x",              // "x" or "y": the axis reads this frame's mouse
//                                          // motion instead of keys (y: positive is up)
//         "sensitivity": 3,                // keys: units per second towards the target;
//                                          // mouse: axis units per pixel of motion
//                                          // (default 0.1 there)
//         "gravity": 3,                    // keys: units per second back to 0 when released
//         "snap": true,                    // keys: jump to 0 when the direction reverses
//         "deadZone": 0.001,               // |value| below this reads 0; in [0, 1)
//         "invert": false }
//     ],
//     "buttons": [
//       { "name": "Fire1", "keys": ["left ctrl"], "mouseButtons": ["left"] }
//     ]
//   }
//
// An axis name may appear in several entries: the axis then reads the entry of largest
// magnitude (keys and a stick on one name, say). A button name appears once. Unknown fields
// are errors, so that a misspelt field is reported instead of silently ignored.
#include "platform/input/Key.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

enum class MouseAxis { None, X, Y };

struct AxisBinding {
    std::string name;
    std::optional<Key> positive, negative, altPositive, altNegative;
    MouseAxis mouseMotion = MouseAxis::None;
    float sensitivity = 3;
    float gravity = 3;
    bool snap = true;
    float deadZone = 0.001f;
    bool invert = false;
};

struct ButtonBinding {
    std::string name;
    std::vector<Key> keys;
    std::vector<MouseButton> mouseButtons;
};

class InputBindings {
  public:
    /// The built-in bindings the game relies on (movement, mouse look, jump, fire, submit, cancel).
    static InputBindings defaults();

    const std::vector<AxisBinding>& axes() const { return axes_; }
    const std::vector<ButtonBinding>& buttons() const { return buttons_; }
    const ButtonBinding* findButton(std::string_view name) const;
    bool hasAxis(std::string_view name) const;

    /// Replaces every entry of the binding's name with this one.
    void setAxis(AxisBinding axis);
    void setButton(ButtonBinding button);

    /// Applies an "input" object as described above. Returns "" on success, else one line
    /// naming the entry and the bad field or key name; on error nothing is changed.
    std::string load(const nlohmann::json& input);

  private:
    std::vector<AxisBinding> axes_;
    std::vector<ButtonBinding> buttons_;
};

} // namespace tf
