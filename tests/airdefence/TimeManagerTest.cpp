// Slow motion, the scene actions and the smoke wobble.
#include "airdefence/TimeManager.h"
#include "AirDefenceScene.h"
#include "airdefence/SmokeDirection.h"

namespace tf::adtest {
namespace {

class TimeManagerTest : public AirDefenceScene {
  protected:
    void SetUp() override {
        AirDefenceScene::SetUp();
        loadText(R"({"entities": [{"name": "Time", "components": {"TimeManager": {}}}]})");
        frame();
    }
    float scale() { return world().time().timeScale(); }
    float physicsStep() { return world().time().fixedDeltaTime(); }
};

TEST_F(TimeManagerTest, QSlowsTimeAndTheSecondPressBringsItBackGraduallyWithThePhysicsStep) {
    press(Key::Q);
    EXPECT_FLOAT_EQ(scale(), 0.05f);
    EXPECT_FLOAT_EQ(physicsStep(), 0.001f);
    press(Key::Q);
    for (int i = 0; i < 29; ++i)
        frame();
    // Half a second of real time: a quarter of the way back, and the step follows.
    EXPECT_NEAR(scale(), 0.05f + 0.25f, 0.01f);
    EXPECT_NEAR(physicsStep(), 0.02f * scale(), 1e-6f);
    // A third press during the return drops straight back.
    press(Key::Q);
    EXPECT_FLOAT_EQ(scale(), 0.05f);
    press(Key::Q);
    for (int i = 0; i < 120; ++i)
        frame();
    EXPECT_FLOAT_EQ(scale(), 1.f);
    EXPECT_FLOAT_EQ(physicsStep(), 0.02f);
}

TEST_F(TimeManagerTest, LiftsATimeScaleSetElsewhereBackToFullSpeed) {
    world().time().setTimeScale(0);
    frames(60);
    EXPECT_NEAR(scale(), 0.5f, 0.01f);
    frames(61);
    EXPECT_FLOAT_EQ(scale(), 1.f);
}

TEST_F(AirDefenceScene, SmokeTakesItsLocalAnglesAndWobblesInWorldAnglesWithinTheJitter) {
    loadText(R"({"entities": [{"name": "Stack", "rotation": [0, 90, 0], "children": [
        {"name": "Smoke", "rotation": [-90, 0, 0], "components": {"SmokeDirection": {"SmokeJitteringSpeed": 0}}}]}]})");
    frame();
    auto& smoke = part<SmokeDirection>("Stack/Smoke");
    EXPECT_EQ(smoke.SmokeJitteringSpeed, 1.f); // raised by the routine from 0
    // Driven in world angles from its local start: the parent's turn is lost at once.
    EXPECT_LT(angleBetween(need("Stack/Smoke")->transform().forward(),
                           quatFromEuler(vec3(-90, 0, 0)) * vec3(0, 0, 1)),
              2.f);
    // At 1 degree per second, along a straight line toward each new random offset.
    float moved = 0;
    for (int i = 0; i < 120; ++i) {
        const vec3 before = smoke.smokeRotation;
        frame();
        const float stepped = glm::length(smoke.smokeRotation - before);
        EXPECT_LE(stepped, 1.f * kFrame + 1e-5f);
        moved += stepped;
        for (int a = 0; a < 3; ++a)
            EXPECT_LE(std::abs(smoke.newSmokeRotation[a]), smoke.JitterMaximumAngle);
    }
    EXPECT_GT(moved, 1.5f);
}

} // namespace
} // namespace tf::adtest
