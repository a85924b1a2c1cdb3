// The enemy's air defence in the shipped gameplay scene: in level 9 the player turns into the
// flying car and climbs over the gun turret; its scanner hands it the flying car, its rounds
// strike it and the robot's hit points (the HUD's health bar) fall. The turret is no mission
// target, and the player's shots destroy it.
#include "AirDefenceScene.h"
#include "airdefence/AntiMissileGunController.h"
#include "rules/DamageManager.h"
#include "platform/packages/ballistics/BulletGun.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerHealth.h"
#include "player/TransformObject.h"

namespace tf {
namespace {

class LevelAirDefenceTest : public adtest::AirDefenceScene {
  protected:
    void SetUp() override { loadLevel(9); }
};

TEST_F(LevelAirDefenceTest, TheTurretShootsAtTheFlyingCarAndCostsTheRobotHitPoints) {
    auto* tx = world().findComponent<TransformObject>();
    ASSERT_NE(tx, nullptr);
    runFor(5.5f); // the briefing
    const size_t flyers = world().findAllWithTag("EnemyFly").size();
    tx->TransformCarButton();
    runFor(4);
    tx->TransformFlyingButton();
    runFor(3);
    Entity* craft = tx->flyBody();
    ASSERT_TRUE(craft && craft->activeInHierarchy());

    Entity* turret = world().findByPath("Level 9/Air Defence/Gun 1");
    ASSERT_NE(turret, nullptr);
    auto& gun = *turret->getComponent<AntiMissileGunController>();
    DamageManager* robot = world().findComponent<PlayerHealth>()->damageManager.get();
    ASSERT_NE(robot, nullptr);
    const int hp = robot->hp;
    const float rounds = gun.ProjectileCount;
    // Hover 25 m above and 12 m beside the turret.
    const vec3 over = turret->transform().position() + vec3(0, 25, 12);
    for (int i = 0; i < 8 * 60; ++i) {
        craft->transform().setPosition(over);
        craft->getComponent<Rigidbody>()->setVelocity(vec3(0));
        frame();
    }
    EXPECT_EQ(gun.target.get(), craft) << "the scanner handed the gun the flying car";
    EXPECT_LT(gun.ProjectileCount, rounds - 10) << "it fired";
    EXPECT_LT(robot->hp, hp) << "rounds struck the flying car";
    EXPECT_GT(robot->hp, hp / 2) << "a few seconds in its fire are no death sentence";
    EXPECT_EQ(world().findAllWithTag("EnemyFly").size(), flyers) << "the turret is no flyer";

    // The flying car's guns bring it down into its wreck.
    const EntityRef target(turret);
    Entity* gunner = world().createEntity("Gunner");
    const vec3 aim = turret->transform().position() + vec3(0, 0.6f, 0);
    gunner->transform().setPosition(aim + vec3(0, 1, -12));
    gunner->transform().lookAt(aim);
    auto* shots = gunner->addComponent<BulletGun>();
    shots->damage = 10;
    shots->spread = 0;
    shots->muzzleVelocity = 200;
    shots->fireRate = 6;
    shots->firing = true;
    runFor(3);
    EXPECT_EQ(target.get(), nullptr) << "60 hit points are gone";
    EXPECT_EQ(count("Turret Wreck"), 1);
    for (auto& e : log.entries())
        if (e.level >= LogLevel::Warning) ADD_FAILURE() << e.text;
}

} // namespace
} // namespace tf
