// Keys, boxes and checkpoints driven by the real physics step: the car's body touching a
// hidden box, and a body flying through a course of trigger gates.
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/Rigidbody.h"
#include "progression/CheckpointController.h"
#include "progression/PickupKeyBox.h"
#include "support/SceneHarness.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

class PickupsWithPhysicsTest : public testsupport::SceneHarness {
  protected:
    PickupsWithPhysicsTest() { step = 1 / 60.f; }
    void load(const char* text) {
        makeHost();
        loadText(text, 1, "physics.json");
    }
};

TEST_F(PickupsWithPhysicsTest, TheCarDroppingOnAHiddenBoxCollectsItOnce) {
    // The car's tag is on its body; the touching collider is an untagged child.
    load(R"({
      "templates": {"Sparkle": {"tag": "Effect"}},
      "entities": [
        {"name": "Box0", "tag": "Box", "position": [0, 0.5, 0],
         "components": {"MeshRenderer": {}, "BoxCollider": {}, "MapMarker": {},
                        "PickupKeyBox": {"pickedItem": "#Sparkle", "mapMarker": "Box0"}},
         "children": [{"name": "Glow"}]},
        {"name": "Car", "tag": "PlayerCar", "position": [0, 2.5, 0], "components": {"Rigidbody": {}},
         "children": [{"name": "Chassis", "components": {"BoxCollider": {"size": [2, 1, 3]}}}]}
      ]
    })");
    Entity* box = host->world.findByPath("Box0");
    // Hides the box but leaves its BoxCollider on, so the car can still land on it.
    box->getComponent<MeshRenderer>()->setEnabled(false);
    box->transform().child(0)->setActive(false);

    runFor(1.0f); // falls, lands on the box, rests on it, then drops when the box goes
    // The car keeps resting on the box until it is removed, yet only one payment and one effect
    // may come of it.
    EXPECT_EQ(store->getInt("Cash"), 1000);
    EXPECT_EQ(host->world.findAllWithTag("Effect").size(), 1u);
    EXPECT_TRUE(host->world.findAllWithTag("Box").empty());
}

TEST_F(PickupsWithPhysicsTest, ABodyFlyingThroughTriggerGatesRunsTheCourse) {
    load(R"({
      "entities": [
        {"name": "Gate0", "position": [0, 0, 5],
         "components": {"Checkpoint": {}, "BoxCollider": {"size": [4, 4, 1], "isTrigger": true}}},
        {"name": "Gate1", "position": [0, 0, 10],
         "components": {"Checkpoint": {}, "BoxCollider": {"size": [4, 4, 1], "isTrigger": true}}},
        {"name": "Arrow", "components": {"LookAtTargetController": {}}},
        {"name": "Course", "components": {"CheckpointController": {
          "CheckpointsList": ["Gate0", "Gate1"], "Arrow": "Arrow"}}},
        {"name": "Drone", "tag": "Enemy", "components": {"Rigidbody": {"useGravity": false},
                                                         "SphereCollider": {"radius": 0.3}}}
      ]
    })");
    World& w = host->world;
    auto* course = w.findComponent<CheckpointController>();
    // At 10 units a second without gravity the drone is near z = 6 after 0.6 s. The first gate
    // spans z 4.5 to 5.5 and is behind it, while the second begins at 9.5 and is not reached.
    // After 1.6 s it is near z = 16, past both. Its tag is Enemy, so passing a gate does not
    // depend on a player tag.
    w.findByPath("Drone")->getComponent<Rigidbody>()->setVelocity(vec3(0, 0, 10));
    runFor(0.6f);
    EXPECT_FALSE(w.findByPath("Gate0")->activeFlag());
    EXPECT_TRUE(w.findByPath("Gate1")->activeFlag()) << "the first gate was passed";
    runFor(1.0f);
    // One past the last index of the two gates: the course is finished, and the arrow is switched
    // off along with the last gate.
    EXPECT_EQ(course->CheckpointId, 2);
    EXPECT_FALSE(w.findByPath("Gate1")->activeFlag());
    EXPECT_FALSE(w.findByPath("Arrow")->activeFlag());
}

} // namespace
} // namespace tf
