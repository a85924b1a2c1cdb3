// A fight in the shipped gameplay scene, level 1: bullets bring one robot down through its
// hit box, a missile the other, then the car locks the tank and fires; the tank dies into its
// wreck, the counts fall and the level is won 2 s after the last target.
#include "rules/DamageManager.h"
#include "enemies/Tank.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/packages/ballistics/BulletGun.h"
#include "player/MyMissile.h"
#include "player/carFire.h"
#include "progression/GameManager.h"
#include "support/ShippedContent.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

class GameplayFightTest : public testsupport::ShippedContent {
  protected:
    GameManager* gm = nullptr;

    void SetUp() override {
        ShippedContent::SetUp();
        ASSERT_NO_FATAL_FAILURE(loadLevel(1));
        gm = host->world.findComponent<GameManager>();
        ASSERT_NE(gm, nullptr);
    }
    int count(const char* tag) { return int(world().findAllWithTag(tag).size()); }
    // A stand-in for the car form: its launcher and its lock indicator.
    carFire* makeCar(const vec3& at) {
        Entity* indicator = world().createEntity("Car Lock");
        indicator->setTag("carmissile");
        indicator->addComponent<Animator>();
        Entity* missile = world().createHeldRoot("Car Missile", true);
        auto* mm = missile->addComponent<MyMissile>();
        mm->targetName = "EnemyCar";
        mm->speed = 60;
        mm->explos = EntityRef(world().findByPath("#Explosion"));
        Entity* car = world().createEntity("Car");
        car->transform().setPosition(at);
        auto* launcher = car->addComponent<carFire>();
        launcher->myMissile = EntityRef(missile);
        launcher->targetName = "EnemyCar";
        launcher->Radius = 150;
        launcher->gameManager = Ref<GameManager>(gm);
        return launcher;
    }
};

TEST_F(GameplayFightTest, TheCarLocksTheTankFiresAndTheLevelIsWonTwoSecondsAfterTheLastTarget) {
    runFor(2.5); // the briefing
    ASSERT_FALSE(gm->winlost);
    ASSERT_EQ(count("Enemy"), 2);
    ASSERT_EQ(count("EnemyCar"), 1);

    // Robot 1 falls to two bullets on its hit box.
    Entity* robot1 = world().findByPath("Enemy Robots/Robot 1");
    Entity* gunner = world().createEntity("Gunner");
    vec3 aim = robot1->transform().position() + vec3(0, 1.5f, 0);
    gunner->transform().setPosition(aim + vec3(0, 0, -12));
    gunner->transform().lookAt(aim);
    auto* gun = gunner->addComponent<BulletGun>();
    gun->damage = 60;
    gun->spread = 0;
    gun->muzzleVelocity = 200;
    gun->fireRate = 4;
    gun->firing = true;
    for (int i = 0; i < 40; ++i) { // the robot wanders: keep it in the sights
        gunner->transform().lookAt(robot1->transform().position() + vec3(0, 1.5f, 0));
        frame();
    }
    gun->firing = false;
    frames(2);
    EXPECT_EQ(count("Enemy"), 1) << "the robot died of its hit points";
    EXPECT_FALSE(robot1->activeFlag());

    // Robot 2 by the missile's direct kill.
    world().findByPath("Enemy Robots/Robot 2")->getComponent<DamageManager>()->MyDead();
    frame();
    EXPECT_EQ(count("Enemy"), 0);
    EXPECT_FALSE(gm->winlost) << "the tank is still about";

    Entity* tank = world().findByPath("Enemy Tanks/Tank 1");
    carFire* car = makeCar(tank->transform().position() + vec3(0, 1, -60));
    bool locked = false;
    for (int i = 0; i < 30 && !locked; ++i) {
        car->transform().lookAt(tank->transform().position());
        frame();
        locked = car->targetLocked;
    }
    ASSERT_TRUE(locked);
    EXPECT_TRUE(world().findByPath("Car Lock")->getComponent<Animator>()->enabled());
    press(Key::LeftAlt); // "Fire2"
    EXPECT_FALSE(car->targetLocked);

    runUntil([&] { return count("EnemyCar") == 0; }, 5);
    ASSERT_EQ(count("EnemyCar"), 0) << "the missile reached the tank";
    frame();
    EXPECT_EQ(gm->gamePlayAiCars.size(), 0u);
    ASSERT_TRUE(gm->winlost) << "decided";
    bool wreck = false;
    for (Entity* r : world().roots()) wreck |= r->name().find("Tank Wreck") != std::string::npos;
    EXPECT_TRUE(wreck) << "the tank left its wreck";
    Entity* panel = gm->_levelComplete.get();
    ASSERT_NE(panel, nullptr);
    // Frames of 1/60 s: 1.9 s and 2.1 s after the frame in which the last target went.
    frames(int(1.9 * 60) - 1);
    EXPECT_FALSE(panel->activeFlag());
    frames(12);
    EXPECT_TRUE(panel->activeFlag()) << "won 2 s after the last target";
}

} // namespace
} // namespace tf
