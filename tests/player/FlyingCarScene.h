#pragma once
// A scene for the flight components on the game's host and project settings (layer 18 is
// "Obstacle"): a flying-car body "Craft" with its HelicopterController, rotors and engine
// sound, stepped one physics step (0.02 s) per frame.
#include "support/SceneHarness.h"

#include <string>

namespace tf::flighttest {

constexpr float kDt = 0.02f;

/// The craft at `at`: a 2 kg box body (gravity as given) with rotors "Craft/Main", "Craft/Tail"
/// and the engine sound; `controller` adds fields to its HelicopterController.
inline std::string craftJson(const std::string& at, bool gravity, const std::string& controller = "") {
    return R"({"name": "Craft", "tag": "PlayerFlyCar", "layer": "Player", "position": )" + at + R"(,
      "components": {
        "Rigidbody": {"mass": 2, "useGravity": )" + std::string(gravity ? "true" : "false") + R"(},
        "BoxCollider": {"size": [2, 0.8, 4]},
        "AudioSource": {"loop": true},
        "HelicopterController": {"HelicopterModel": "Craft", "HelicopterSound": "Craft",
          "MainRotorController": "Craft/Main", "SubRotorController": "Craft/Tail")" + controller + R"(}},
      "children": [{"name": "Main", "components": {"HeliRotorController": {}}},
                   {"name": "Tail", "components": {"HeliRotorController": {"RotateAxis": "X"}}}]})";
}

class FlyingCarScene : public testsupport::SceneHarness {
  protected:
    FlyingCarScene() { step = kDt; }
    /// A fresh host with the entities (JSON objects, comma-separated) as its scene.
    void load(const std::string& entities) {
        makeHost();
        loadText(R"({"entities": [)" + entities + "]}", -1, "flight.json");
    }
};

} // namespace tf::flighttest
