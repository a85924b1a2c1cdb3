// Level 1 of the real gameplay scene fought hand to hand: the player's robot (driven through
// its body's control record, as a pad would) runs at each enemy robot and punches while the
// enemies chase it and hit back; the tutorial's lock and punch hints follow the enemy's AI;
// then the car locks the tank and its missile wins the level.
#include "rules/DamageManager.h"
#include "frontend/TutorialManager.h"
#include "platform/core/World.h"
#include "platform/packages/character/ThirdPersonController.h"
#include "platform/packages/character/ThirdPersonInput.h"
#include "platform/packages/melee_ai/MeleeAI.h"
#include "player/RobotPunch.h"
#include "player/TransformObject.h"
#include "player/carFire.h"
#include "progression/GameManager.h"
#include "support/ShippedContent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tf {
namespace {

class LevelOneFistFight : public testsupport::ShippedContent {
  protected:
    GameManager* gm = nullptr;
    TransformObject* tx = nullptr;

    void SetUp() override {
        ShippedContent::SetUp();
        ASSERT_NO_FATAL_FAILURE(loadLevel(1));
        gm = host->world.findComponent<GameManager>();
        tx = host->world.findComponent<TransformObject>();
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(tx, nullptr);
    }
    int count(const char* tag) { return int(host->world.findAllWithTag(tag).size()); }
    static float flat(const vec3& a, const vec3& b) { return glm::length(vec2(a.x - b.x, a.z - b.z)); }
    Entity* nearest(const char* tag, const vec3& from) {
        Entity* best = nullptr;
        for (Entity* e : host->world.findAllWithTag(tag))
            if (!best || flat(e->transform().position(), from) < flat(best->transform().position(), from)) best = e;
        return best;
    }
};

TEST_F(LevelOneFistFight, TheRobotPunchesBothRobotsDownTakingBlowsAndTheCarsMissileTakesTheTank) {
    runFor(5.5); // the briefing
    ASSERT_FALSE(gm->winlost);
    ASSERT_EQ(count("Enemy"), 2);
    Entity* robot = tx->robotBody();
    ASSERT_NE(robot, nullptr);
    auto* dm = robot->getComponent<DamageManager>();
    ASSERT_NE(dm, nullptr);
    const int fullHp = dm->hp;
    auto* body = robot->getComponent<ThirdPersonController>();
    robot->getComponent<ThirdPersonInput>()->setEnabled(false); // the test drives the body
    auto* tutorial = host->world.findComponent<TutorialManager>();
    auto* tutorialAI = tutorial->tutorialEnemyAI.get()->getComponent<MeleeAI>();

    bool chasedBack = false;
    int frames = 0;
    for (; frames < 60 * 90 && count("Enemy") > 0; ++frames) {
        Entity* foe = nearest("Enemy", robot->transform().position());
        CharacterControl& c = body->control();
        const vec3 to = foe->transform().position() - robot->transform().position();
        c.referenceYaw = glm::degrees(std::atan2(to.x, to.z));
        const bool close = flat(foe->transform().position(), robot->transform().position()) < 2.2f;
        c.move = close ? vec2(0) : vec2(0, 1);
        c.strafe = close; // face it while punching
        c.fire = close;
        frame();
        chasedBack |= tutorialAI->isChasing;
    }
    ASSERT_EQ(count("Enemy"), 0) << "both robots punched down within 90 s";
    EXPECT_TRUE(chasedBack) << "the tutorial's robot came for the player";
    EXPECT_TRUE(tutorial->First) << "the lock hint followed its chase";
    EXPECT_TRUE(tutorial->Second) << "the punch hint followed its attack";
    EXPECT_LT(dm->hp, fullHp) << "the enemies hit back";
    EXPECT_GT(dm->hp, fullHp / 2) << "a player who fights on wins with a good margin";
    EXPECT_GE(robot->getComponent<RobotPunch>()->landed, 6) << "three punches a robot";
    EXPECT_FALSE(gm->winlost) << "the tank is still about";

    // The car: it turns to the tank and fires once locked.
    body->control().clear();
    tx->TransformCarButton();
    runFor(4);
    Entity* car = tx->carBody();
    ASSERT_TRUE(car && car->activeInHierarchy());
    auto* launcher = car->getComponent<carFire>();
    ASSERT_NE(launcher, nullptr);
    bool locked = false;
    for (int i = 0; i < 600 && !locked; ++i) {
        Entity* tank = nearest("EnemyCar", car->transform().position());
        ASSERT_NE(tank, nullptr);
        // Point the car at the tank, as a driver steering for it would.
        car->transform().lookAt(tank->transform().position() + vec3(0, 1, 0));
        frame();
        locked = launcher->targetLocked;
    }
    ASSERT_TRUE(locked) << "the tank is locked ahead of the car";
    press(Key::LeftAlt); // "Fire2"
    runUntil([&] { return count("EnemyCar") == 0; }, 10);
    EXPECT_EQ(count("EnemyCar"), 0) << "the missile reached the tank";
    runFor(3);
    EXPECT_TRUE(gm->winlost);
    EXPECT_TRUE(gm->_levelComplete.get()->activeFlag()) << "level 1 won";
}

} // namespace
} // namespace tf
