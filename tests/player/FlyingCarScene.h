#pragma once
// A scene for the flight components on the game's host and project settings (layer 18 is
// "Obstacle"): a flying-car body "Craft" with its HelicopterController, rotors and engine
// sound, stepped one physics step (0.02 s) per frame.
#include "app/GameHost.h"
#include "platform/core/ContentFile.h"
#include "platform/core/Entity.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <memory>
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

class FlyingCarScene : public ::testing::Test {
  protected:
    void load(const std::string& entities) {
        HostConfig config;
        config.contentDir = std::filesystem::path(TRIFORM_SOURCE_DIR) / "content";
        std::string error;
        host = GameHost::create(config, nullptr, error);
        ASSERT_TRUE(host) << error;
        auto parsed = parseJsonText(R"({"entities": [)" + entities + "]}", "flight.json");
        ASSERT_TRUE(parsed.value) << parsed.error;
        ASSERT_EQ(host->scenes->loadDocument(*parsed.value, "flight.json"), "");
    }
    void frames(int n) { host->run(n, kDt); }
    Entity* find(const char* path) const { return host->world.findByPath(path); }
    template <class T> T& get(const char* path) const { return *find(path)->getComponent<T>(); }

    std::unique_ptr<GameHost> host;
};

} // namespace tf::flighttest
