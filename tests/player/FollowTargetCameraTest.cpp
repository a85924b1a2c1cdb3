// The flying car's camera rig: it waits for the craft, snaps onto it with a factor of 1 or
// more, eases otherwise, and levels its view along the craft's heading (world forward when
// the craft points straight up or down).
#include "FlyingCarScene.h"

#include "player/FollowTargetCamera.h"

namespace tf::flighttest {
namespace {

class FollowTargetCameraTest : public FlyingCarScene {
  protected:
    FollowTargetCamera& rig() const { return part<FollowTargetCamera>("Rig"); }
    void place(const vec3& at, const vec3& euler) {
        find("Target")->transform().setPosition(at);
        find("Target")->transform().setEulerAngles(euler);
    }
};

TEST_F(FollowTargetCameraTest, WaitsForTheCraftThenSnapsOrEasesOntoIt) {
    load(R"({"name": "Target", "tag": "PlayerFlyCar", "active": false},
            {"name": "Rig", "components": {"FollowTargetCamera": {"PositionFolowForce": 50, "RotationFolowForce": 50}}})");
    frames(3);
    EXPECT_FALSE(rig().Target) << "nothing to follow yet, and no harm done";
    find("Target")->setActive(true);
    place(vec3(10, 20, 30), vec3(0, 90, 0));
    frames(1);
    ASSERT_EQ(rig().Target.get(), find("Target"));
    // 50 x 0.02 = 1: one step lands on the target, looking along its heading.
    EXPECT_LT(glm::distance(rig().transform().position(), vec3(10, 20, 30)), 1e-4f);
    EXPECT_GT(glm::dot(rig().transform().forward(), vec3(1, 0, 0)), 0.9999f);

    rig().PositionFolowForce = 5; // 0.1 of the way each step
    place(vec3(20, 20, 30), vec3(0, 90, 0));
    frames(1);
    EXPECT_NEAR(rig().transform().position().x, 11.f, 1e-3f);
}

TEST_F(FollowTargetCameraTest, LooksLevelAlongTheHeadingAndWorldForwardBehindAVerticalCraft) {
    load(R"({"name": "Target", "tag": "PlayerFlyCar"},
            {"name": "Rig", "components": {"FollowTargetCamera": {"PositionFolowForce": 50, "RotationFolowForce": 50}}})");
    struct Case {
        vec3 euler, looks;
    } cases[] = {
        {{30, 0, 0}, {0, 0, 1}},    // nose down: the view stays level
        {{-45, 180, 20}, {0, 0, -1}},
        {{-90, 0, 0}, {0, 0, 1}},   // straight up
        {{90, 130, 0}, {0, 0, 1}},  // straight down
    };
    for (const Case& c : cases) {
        place(vec3(0, 5, 0), c.euler);
        frames(1);
        EXPECT_GT(glm::dot(rig().transform().forward(), c.looks), 0.999f)
            << c.euler.x << ", " << c.euler.y << ", " << c.euler.z;
        EXPECT_NEAR(rig().transform().up().y, 1.f, 1e-3f);
    }
}

} // namespace
} // namespace tf::flighttest
