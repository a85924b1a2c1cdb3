// The scene's waypoint registry and the camera that steps through the shared target list.
#include "airdefence/CameraManager.h"
#include "enemies/Manager.h"
#include "support/SceneHarness.h"

namespace tf {
namespace {

// CameraTargets is static and outlives each test's world, so it is emptied before and after every
// test; otherwise a test would start with references to another's entities.
class WaypointsAndCameraTest : public testsupport::SceneHarness {
  protected:
    void SetUp() override { CameraManager::CameraTargets.clear(); }
    void TearDown() override { CameraManager::CameraTargets.clear(); }
};

TEST_F(WaypointsAndCameraTest, TheLastManagerCreatedIsTheScenesAndItsWaypointsAreAuthored) {
    // Old is listed before New, so New is created last and is the one handed out. Its two
    // waypoints, against Old's one, confirm whose list is read.
    load(R"({"entities": [
      {"name": "W1", "position": [1, 0, 0]}, {"name": "W2", "position": [2, 0, 0]},
      {"name": "Old", "components": {"Manager": {"Waypoints1": ["W1"]}}},
      {"name": "New", "components": {"Manager": {"Waypoints1": ["W1", "W2"]}}}]})");
    ASSERT_NE(Manager::GetInstance(), nullptr);
    EXPECT_EQ(&Manager::GetInstance()->entity(), find("New"));
    EXPECT_EQ(Manager::GetInstance()->Waypoints1.size(), 2u);
    world().destroy(find("New"));
    // Destruction takes effect by the end of the frame. Afterwards the result is null: Old is
    // still in the scene but does not take over.
    frame();
    EXPECT_EQ(Manager::GetInstance(), nullptr) << "a destroyed manager is not handed out";
}

// The targets stand 10 apart on x and the camera keeps an offset of (-4, 4, 2), so its x tells
// which one it follows: 6 for A, 16 for B, 26 for C, 36 for D.
constexpr const char* kCameraScene = R"({"entities": [
  {"name": "Cam", "components": {"Camera": {}}},
  {"name": "Watcher", "components": {"CameraManager": {"Camera": "Cam"}}},
  {"name": "A", "position": [10, 0, 0]}, {"name": "B", "position": [20, 0, 0]},
  {"name": "C", "position": [30, 0, 0]}, {"name": "D", "position": [40, 0, 0]}]})";

TEST_F(WaypointsAndCameraTest, ADestroyedCurrentTargetIsRemovedAndTheNextInItsPlaceIsSkipped) {
    load(kCameraScene);
    // The order of the pushes fixes the indices: A is 0 and D is 3.
    for (const char* n : {"A", "B", "C", "D"}) CameraManager::CameraTargets.push_back(EntityRef(find(n)));
    auto* cm = comp<CameraManager>("Watcher");
    frame();
    EXPECT_EQ(find("Cam")->transform().position(), vec3(6, 4, 2)) << "following A plus the offset";
    key(Key::X, true);
    frame();
    key(Key::X, false);
    EXPECT_EQ(cm->currentTarget, 1);
    EXPECT_EQ(find("Cam")->transform().position(), vec3(16, 4, 2));

    // With index 1 on B, removal leaves A, C, D. C now sits at 1, yet the index still moves on to
    // 2, which is D.
    world().destroy(find("B"));
    frame(); // B is gone by the end of this frame
    frame(); // B removed, C moves into its place and is passed over
    EXPECT_EQ(CameraManager::CameraTargets.size(), 3u);
    EXPECT_EQ(cm->currentTarget, 2);
    EXPECT_EQ(find("Cam")->transform().position(), vec3(36, 4, 2)) << "the camera went on to D";
}

TEST_F(WaypointsAndCameraTest, WithNoTargetsTheKeysDoNothingAndTheCameraStays) {
    load(kCameraScene);
    auto* cm = comp<CameraManager>("Watcher");
    // Stepping through an empty list must neither move the index off 0 nor move the camera from
    // the origin.
    for (Key k : {Key::X, Key::Z}) {
        key(k, true);
        frame();
        key(k, false);
        frame();
    }
    EXPECT_EQ(cm->currentTarget, 0);
    EXPECT_EQ(find("Cam")->transform().position(), vec3(0));
}

TEST_F(WaypointsAndCameraTest, KeyZWrapsBelowTheFirstTarget) {
    load(kCameraScene);
    for (const char* n : {"A", "B", "C"}) CameraManager::CameraTargets.push_back(EntityRef(find(n)));
    // One step back from index 0 lands on the last of three targets, index 2, which is C.
    key(Key::Z, true);
    frame();
    EXPECT_EQ(comp<CameraManager>("Watcher")->currentTarget, 2);
    EXPECT_EQ(find("Cam")->transform().position(), vec3(26, 4, 2));
}

} // namespace
} // namespace tf
