#pragma once
// A flat 120 x 120 yard (top at y = 0, walkable) for driving tests, built on the game's host
// and project settings, with a car to drop into it: a 1000 kg box chassis on four wheel
// entities. An optional wall stands across the middle (x in [-10, 10], z in [-0.5, 0.5]).
#include "platform/packages/vehicle/RaycastCar.h"
#include "support/SceneHarness.h"

#include <string>

namespace tf::cartest {

constexpr float kDt = 1.f / 50.f;

/// The car's entity: a RaycastCar named `name` at `at`, heading `yaw` degrees; its wheels are
/// the children "FL", "FR", "RL", "RR".
inline std::string carJson(const std::string& name, const std::string& at, float yaw = 0,
                           const std::string& extra = "") {
    const std::string p = name + "/";
    return R"({"name": ")" + name + R"(", "position": )" + at + R"(, "rotation": [0, )" + std::to_string(yaw) +
           R"(, 0], "components": {
        "Rigidbody": {"mass": 1000},
        "BoxCollider": {"size": [1.8, 0.6, 4]},
        "RaycastCar": {"wheelFrontLeft": ")" + p + R"(FL", "wheelFrontRight": ")" + p +
           R"(FR", "wheelRearLeft": ")" + p + R"(RL", "wheelRearRight": ")" + p +
           R"(RR", "groundMask": ["Default", "Ground"]})" + extra + R"(},
      "children": [
        {"name": "FL", "position": [-0.85, -0.35, 1.3]}, {"name": "FR", "position": [0.85, -0.35, 1.3]},
        {"name": "RL", "position": [-0.85, -0.35, -1.3]}, {"name": "RR", "position": [0.85, -0.35, -1.3]}]})";
}

inline std::string yard(const std::string& entities, bool wall) {
    std::string doc = R"({"settings": {"navigation": {"agentRadius": 1.5, "agentHeight": 2, "cellSize": 0.3}},
      "entities": [
        {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0], "scale": [120, 1, 120],
         "components": {"MeshRenderer": {"mesh": "Box"}, "BoxCollider": {}, "NavigationStatic": {}}})";
    if (wall)
        doc += R"(, {"name": "Wall", "position": [0, 1.5, 0], "scale": [20, 3, 1],
         "components": {"MeshRenderer": {"mesh": "Box"}, "BoxCollider": {}, "NavigationStatic": {"walkable": false}}})";
    return doc + ", " + entities + "]}";
}

class CarYard : public testsupport::SceneHarness {
  protected:
    CarYard() { step = kDt; }
    /// A fresh host with the document as its scene.
    void load(const std::string& doc) {
        makeHost();
        loadText(doc, -1, "yard.json");
    }
    RaycastCar& car(const char* path = "Car") const { return part<RaycastCar>(path); }
};

} // namespace tf::cartest
