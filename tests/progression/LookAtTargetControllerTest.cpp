// The arrow turning towards its target, at once or gradually.
#include "progression/LookAtTargetController.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <string>

namespace tf {
namespace {

// Steers the arrow through whole world frames and checks the angle it is left off its target. The
// fixture puts the arrow at the origin facing +z and the target on +x, so a test begins 90 degrees
// off unless it moves one of them. The tests then change damping, smoothing, target, place or time
// scale, run frames and read the arrow's transform back.
class LookAtTargetControllerTest : public ::testing::Test {
  protected:
    World world;
    Entity* target = world.createEntity("Target");
    LookAtTargetController* arrow = world.createEntity("Arrow")->addComponent<LookAtTargetController>();

    void SetUp() override {
        arrow->entity().transform().setPosition(vec3(0, 0, 0)); // facing +z
        target->transform().setPosition(vec3(10, 0, 0));        // 90 degrees to the right
        arrow->Target = target;
    }
    float offBy() const {
        const Transform& t = arrow->entity().transform();
        return angleBetween(t.forward(), target->transform().position() - t.position());
    }
};

TEST_F(LookAtTargetControllerTest, SmoothTurnCoversStepTimesDampingOfTheRemainingAngle) {
    ASSERT_TRUE(arrow->smooth) << "smooth by default";
    ASSERT_FLOAT_EQ(arrow->damping, 6);
    struct Case {
        float damping, step, remaining; // degrees left of 90 after one frame
    };
    // A frame turns through damping times step of the angle left: 6/60 = 0.1 takes 9 of 90 degrees
    // and leaves 81, 6/30 = 0.2 leaves 72. 120/60 = 2 has to count as 1, which leaves 0.
    for (Case c : {Case{6, 1 / 60.f, 81}, Case{6, 1 / 30.f, 72}, Case{120, 1 / 60.f, 0}}) {
        SCOPED_TRACE("damping " + std::to_string(c.damping) + " step " + std::to_string(c.step));
        // Back to the identity (w comes first), so that each case starts from 90 degrees and not
        // where the last one stopped.
        arrow->entity().transform().setRotation(quat(1, 0, 0, 0));
        arrow->damping = c.damping;
        world.frame(c.step);
        EXPECT_NEAR(offBy(), c.remaining, 0.05f) << "a factor past 1 must not overshoot";
    }
    arrow->damping = 6;
    arrow->entity().transform().setRotation(quat(1, 0, 0, 0));
    // Each frame leaves nine tenths of the angle, so 90 * 0.9^300 is far below the limit and only
    // rounding remains.
    for (int i = 0; i < 300; ++i)
        world.frame(1 / 60.f);
    EXPECT_LT(offBy(), 0.01f);
}

TEST_F(LookAtTargetControllerTest, SnapsAtOnceWithWorldUpWhenNotSmooth) {
    arrow->smooth = false;
    // Straight ahead and 45 degrees up needs pitch alone, so the right axis has to stay level.
    target->transform().setPosition(vec3(0, 10, 10)); // up and ahead
    world.frame(1 / 60.f);
    EXPECT_LT(offBy(), 0.01f);
    EXPECT_NEAR(arrow->entity().transform().right().y, 0, 1e-5) << "no roll against world up";
}

TEST_F(LookAtTargetControllerTest, NoTurnWithoutTargetAtZeroTimeScaleOrOnTheTargetsSpot) {
    struct Case {
        const char* what;
        bool hasTarget;
        float timeScale;
        vec3 targetAt;
    };
    for (Case c : {Case{"no target", false, 1, vec3(10, 0, 0)}, Case{"paused", true, 0, vec3(10, 0, 0)},
                   Case{"same spot", true, 1, vec3(0, 0, 0)}}) {
        SCOPED_TRACE(c.what);
        quat start = quatFromEuler(vec3(0, 30, 0));
        arrow->entity().transform().setRotation(start);
        arrow->Target = c.hasTarget ? EntityRef(target) : EntityRef();
        target->transform().setPosition(c.targetAt);
        world.time().setTimeScale(c.timeScale);
        world.frame(1 / 60.f);
        quat now = arrow->entity().transform().rotation();
        // A quaternion and its negative are the same rotation, hence the absolute value of the dot
        // product.
        EXPECT_NEAR(std::abs(glm::dot(now, start)), 1, 1e-6);
        // On the target's own spot the direction has zero length, and normalizing that would give
        // NaN.
        EXPECT_FALSE(glm::any(glm::isnan(now)));
    }
}

} // namespace
} // namespace tf
