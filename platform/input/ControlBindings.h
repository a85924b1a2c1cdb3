#pragma once
// Named inputs: one action ("jump", "fly") worked by a keyboard key, a game controller
// button and an on-screen button alike. Components keep a NamedInput per action with
// construction defaults; the project settings' "controls" object overrides them by name and
// gives each a label for the help overlay:
//
//   "controls": {
//     "jumpInput": {"label": "Jump", "keyboard": "space", "gamepad": "a", "touch": "Jump",
//                   "touchLabel": "JUMP button"},
//     "move":      {"label": "Move", "keyboard": "W A S D", "gamepad": "left stick",
//                   "touch": "joystick", "display": true}   // listed only, not an input
//   }
//
// keyboard: a key name of Key.h ("9", "space"), "AlphaN" for the digit N, or a virtual
// button of the input bindings ("Fire1"); gamepad: a controller button ("a", "X",
// "rightshoulder"; case ignored), read from the "pad <button>" feed; touch: the on-screen
// button's name, read from its feed. Any of the three may be empty. touchLabel is what the
// controls pages call the on-screen control (the feed's name means nothing to a player).
#include "platform/core/Codec.h"

#include <optional>
#include <string>
#include <vector>

namespace tf {

class Input;
class World;

struct NamedInput {
    std::string keyboard;
    std::string gamepad;
    std::string touch;

    bool held(const Input& input) const;
    /// Went down in this frame on any of its three bindings.
    bool down(const Input& input) const;
};

struct ControlEntry {
    std::string name;  // the key in "controls"
    std::string label; // what the help overlay calls it
    std::string touchLabel; // what the controls pages call its on-screen control
    NamedInput input;
    bool display = false; // a description only (sticks, mouse look)
};

class ControlBindings {
  public:
    /// Reads a "controls" object in file order; the error names the entry and the field.
    static std::string parse(const Json& controls, std::vector<ControlEntry>& out);
    /// The project's controls of the world's scene manager (none without one).
    static std::vector<ControlEntry> of(const World& world);
    /// Overrides `input` with the project's entry of that name, when there is one.
    static void apply(const World& world, const std::string& name, NamedInput& input);
};

} // namespace tf

TF_STRUCT(tf::NamedInput);
