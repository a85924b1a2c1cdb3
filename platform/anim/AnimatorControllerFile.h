#pragma once
// Reading animator controllers from content (content/anim/controllers.json). One JSON
// object maps controller names to controllers (// comments allowed):
//
//   "Robot": {
//     "parameters": { "IsFlying": "bool", "Speed": {"type": "float", "default": 1} },
//     "layers": [ {
//       "name": "Base Layer",
//       "defaultState": "Walk",                       // optional: the first state
//       "states": [
//         {"name": "Walk", "length": 1.0, "loop": true, "speed": 1,
//          "channels": [ {"path": "Body/Arm", "property": "rotation",
//                         "keys": [[0, 0, 0, 0], [0.5, 30, 0, 0], [1, 0, 0, 0]]} ]},
//         {"name": "Fly", "length": 0.5, "loop": false}
//       ],
//       "transitions": [
//         {"from": "Walk", "to": "Fly", "duration": 0.25,
//          "conditions": [ {"parameter": "IsFlying", "equals": true} ]},
//         {"from": "any", "to": "Walk", "conditions": [ {"parameter": "Land"} ]},
//         {"from": "Fly", "to": "Walk", "exitTime": 1.0, "duration": 0.1}
//       ]
//     } ]
//   }
//
// Parameter types: "bool", "float", "int", "trigger"; defaults false / 0. Conditions: bools
// take "equals" / "notEquals" (true or false); ints "equals", "notEquals", "greater",
// "less"; floats "greater", "less"; triggers nothing (the trigger is set; taking the
// transition consumes it). A transition needs conditions or an "exitTime" (normalized time
// of the source state, counting loops). "from": "any" transitions are tried first and skip
// the current state unless "canTransitionToSelf" is true. Channel keys are
// [time in seconds, x, y, z]; rotations in Euler degrees. The path "" is the animator's own
// entity: its position and rotation keys are root motion.
//
// A bad file is refused as a whole, with one error naming the controller, layer, state or
// transition and field.
#include "platform/anim/AnimatorController.h"
#include "platform/core/Codec.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tf {

struct AnimatorControllerLoad {
    std::optional<AnimatorControllerLibrary> library; // empty on error
    std::string error;
    explicit operator bool() const { return library.has_value(); }
};

/// Parses a document; `source` starts the error text (usually the file name).
AnimatorControllerLoad parseAnimatorControllers(const Json& doc, const std::string& source);
/// Reads and parses a file; the caller reports an error (nothing is logged here).
AnimatorControllerLoad loadAnimatorControllers(const std::filesystem::path& path);

} // namespace tf
