// The robot's lock-on on level 1: a press locks the nearest enemy in view and the robot faces
// it within 0.3 s, a second press moves to the next one, a locked punch lands beyond the
// plain reach, the lock drops when the target dies or runs out of range; the reticle marks
// whatever is locked, and a missile fired without a lock gives the "no lock" cue.
#include "player/LockReticle.h"
#include "player/RobotLock.h"
#include "player/RobotPunch.h"
#include "platform/input/Input.h"
#include "platform/packages/character/ThirdPersonCamera.h"
#include "LevelFixture.h"

namespace tf {
namespace {

class LockOn : public testsupport::LevelFixture {
  protected:
    RobotLock* lock = nullptr;
    LockReticle* reticle = nullptr;
    void SetUp() override {
        ShippedContent::SetUp();
        ASSERT_NO_FATAL_FAILURE(startLevel());
        calmEnemies();
        lock = robot->getComponent<RobotLock>();
        reticle = world().findComponent<LockReticle>();
        ASSERT_TRUE(lock && reticle);
    }
    void press() {
        host->input.keyEvent(Key::Q, true);
        frame();
        host->input.keyEvent(Key::Q, false);
    }
    /// Both enemies placed in view of the camera behind the robot, which looks along +z.
    void stage(vec3 first, vec3 second) {
        const vec3 at = robot->transform().position();
        place(*robot, at, 0);
        place(*enemy(0), at + first, 0);
        place(*enemy(1), at + second, 0);
        frame();
        world().findComponent<ThirdPersonCamera>()->SnapBehind();
        runFor(0.2f);
    }
    float headingTo(const Entity* e) const {
        vec3 to = e->transform().position() - robot->transform().position();
        return glm::degrees(std::atan2(to.x, to.z));
    }
};

TEST_F(LockOn, APressFacesTheNearestEnemyInViewWithinAFractionOfASecondAndAgainCycles) {
    stage(vec3(5, 0, 5), vec3(-6, 0, 9));
    Entity* nearest = enemy(0);
    Entity* next = enemy(1);
    ASSERT_GT(angleBetween(headingOf(*robot), headingTo(nearest)), 30) << "not facing it yet";
    press();
    ASSERT_EQ(lock->locked(), nearest);
    runFor(0.3f);
    EXPECT_LT(angleBetween(headingOf(*robot), headingTo(nearest)), 10) << "faces the target within 0.3 s";
    EXPECT_TRUE(reticle->reticleShown);
    EXPECT_EQ(reticle->reticleTarget, nearest->id());
    press();
    EXPECT_EQ(lock->locked(), next) << "again: the next one";
    runFor(0.3f);
    EXPECT_LT(angleBetween(headingOf(*robot), headingTo(next)), 10);
    press();
    EXPECT_EQ(lock->locked(), nearest) << "and round to the nearest";
}

TEST_F(LockOn, ALockedPunchTurnsAndLandsBeyondThePlainReachAndTheLockDropsAtDeathOrOutOfRange) {
    stage(vec3(2.2f, 0, 2.0f), vec3(-8, 0, 12));
    press();
    ASSERT_EQ(lock->locked(), enemy(0));
    Entity* target = enemy(0);
    auto* punch = robot->getComponent<RobotPunch>();
    const int landed = punch->landed;
    punch->Punch();
    runFor(0.3f);
    EXPECT_EQ(punch->landed, landed + 1) << "a locked punch lands 3 m away, 45 degrees off";

    target->getComponent<DamageManager>()->hp = 0;
    runFor(0.2f);
    EXPECT_EQ(lock->locked(), nullptr) << "the lock drops when the target dies";
    EXPECT_FALSE(reticle->reticleShown);

    press();
    ASSERT_NE(lock->locked(), nullptr);
    Entity* other = lock->locked();
    place(*other, robot->transform().position() + vec3(0, 0, lock->dropRange + 5), 0);
    runFor(0.1f);
    EXPECT_EQ(lock->locked(), nullptr) << "and when it goes out of range";
}

TEST_F(LockOn, APressWithNothingInViewAndAMissileWithoutALockGiveTheCue) {
    const vec3 at = robot->transform().position();
    for (Entity* e : world().listWithTag("Enemy")) place(*e, at + vec3(0, 0, -80), 0);
    runFor(0.2f);
    press();
    EXPECT_EQ(lock->locked(), nullptr);
    EXPECT_EQ(reticle->cueText, "NO TARGET");
    runFor(1.0f);
    EXPECT_EQ(reticle->cueText, "") << "the cue goes after a moment";

    tx->TransformCarButton();
    runFor(4.0f);
    Entity* car = tx->carBody();
    ASSERT_TRUE(car && car->activeInHierarchy());
    car->transform().lookAt(car->transform().position() + vec3(0, 0, -1)); // away from the tank
    press();
    EXPECT_EQ(reticle->cueText, "NO LOCK") << "a missile fired without a lock is seen";
}

} // namespace
} // namespace tf
