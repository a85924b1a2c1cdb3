// The vehicles' target lock, the launch on "Fire2" and the homing missile's single hit.
#include "rules/DamageManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/packages/ballistics/BulletGun.h"
#include "player/GetFlyGun.h"
#include "player/MyMissile.h"
#include "player/carFire.h"
#include "player/newFire.h"
#include "support/SceneHarness.h"

#include <cmath>

namespace tf {
namespace {

class LaunchersTest : public testsupport::SceneHarness {
  protected:
    // A car launcher at the origin facing +z with range 50, its indicator, and one target.
    void loadLauncher(const char* launcher = "carFire", const char* targetExtra = "") {
        load(std::string(R"({
          "templates": {
            "Boom": {"tag": "Boom"},
            "Homing": {"tag": "Homing", "components": {"MyMissile": {"targetName": "EnemyCar", "speed": 40, "explos": "#Boom"}}},
            "Wreck": {"tag": "Wreck"}
          },
          "entities": [
            {"name": "Indicator", "tag": "carmissile", "components": {"Animator": {}}},
            {"name": "Fly Indicator", "tag": "flymissile", "components": {"Animator": {}}},
            {"name": "Frame", "tag": "targetCanvas", "children": [{"name": "Box", "active": false}]},
            {"name": "Launcher", "components": {")") +
             launcher + R"(": {"myMissile": "#Homing", "point": "Launcher", "Radius": 50, "targetName": "EnemyCar"}}},
            {"name": "Tank", "tag": "EnemyCar", "position": [0, 0, 30], "components": {"MapMarker": {},
              "DamageManager": {"deadbody": ["#Wreck"], "mapMarker": "Tank"}}})" +
             targetExtra + "]}");
    }
    MissileLauncher* launcher() { return comp<MissileLauncher>("Launcher"); }
    void place(float degrees, float distance) {
        float r = glm::radians(degrees);
        find("Tank")->transform().setPosition(vec3(std::sin(r), 0, std::cos(r)) * distance);
    }
    void pressFire2() {
        key(Key::LeftAlt, true);
        frame();
        key(Key::LeftAlt, false);
        frame();
    }
};

TEST_F(LaunchersTest, ALockNeedsTheTargetStrictlyInsideTheConeAndTheRangeAndTheLauncherCooled) {
    loadLauncher();
    struct Case {
        float degrees, distance, fireTime;
        bool locked;
    };
    for (Case c : {Case{0, 30, 0, true}, Case{9.9f, 30, 0, true}, Case{10.01f, 30, 0, false},
                   Case{0, 50, 0, false}, Case{0, 49.9f, 0, true}, Case{0, 30, 1.0f + 0.021f, false},
                   Case{0, 30, 0.99f + 0.02f, true}}) {
        place(c.degrees, c.distance);
        launcher()->fireTime = c.fireTime;
        frame(); // the cool-down falls by one frame first
        EXPECT_EQ(launcher()->targetLocked, c.locked) << c.degrees << "° at " << c.distance;
        EXPECT_EQ(find("Indicator")->getComponent<Animator>()->enabled(), c.locked);
    }
}

TEST_F(LaunchersTest, TwoPressesInOneLockLaunchOneMissileThatKillsTheTargetOnce) {
    loadLauncher();
    frame();
    ASSERT_TRUE(launcher()->targetLocked);
    LogCapture log;
    pressFire2();
    pressFire2();
    EXPECT_EQ(world().findAllWithTag("Homing").size(), 1u);
    EXPECT_GT(launcher()->fireTime, 9.0f);
    EXPECT_FALSE(launcher()->targetLocked) << "cooling down";
    auto* missile = world().findAllWithTag("Homing")[0]->getComponent<MyMissile>();
    runUntil([&] { return missile->hasHit(); }, 1.2); // 30 m at 40 m/s
    ASSERT_TRUE(missile->hasHit());
    frame();
    frame();
    EXPECT_EQ(log.count("MY DEAD CALLED"), 1) << "the missile hits once";
    ASSERT_NE(find("Tank"), nullptr);
    EXPECT_FALSE(find("Tank")->activeFlag());
    EXPECT_EQ(world().findAllWithTag("Wreck").size(), 1u);
    EXPECT_EQ(world().findAllWithTag("Boom").size(), 1u);
    runFor(0.2f);
    EXPECT_EQ(find("Tank"), nullptr);
    EXPECT_TRUE(world().findAllWithTag("Homing").empty());
}

TEST_F(LaunchersTest, TheFlyingLauncherShowsItsFrameWhileLockedAndOnlyTheLockedLaunch) {
    loadLauncher("newFire");
    frame();
    EXPECT_TRUE(launcher()->targetLocked);
    EXPECT_TRUE(find("Frame/Box")->activeFlag());
    EXPECT_FALSE(launcher()->showimage);
    place(45, 30);
    frame();
    EXPECT_FALSE(find("Frame/Box")->activeFlag());
    launcher()->ShootOnButton();
    EXPECT_TRUE(world().findAllWithTag("Homing").empty()) << "no launch while unlocked";
}

TEST_F(LaunchersTest, AMissileWaitsForATargetThatAppearsLaterAndOneWithoutDamageIsStillDestroyed) {
    load(R"({
      "templates": {"Boom": {"tag": "Boom"}},
      "entities": [
        {"name": "Missile", "position": [0, 5, 0], "components": {"MyMissile": {"targetName": "EnemyFly", "speed": 20, "explos": "#Boom"}}},
        {"name": "Balloon", "tag": "EnemyFly", "active": false, "position": [0, 5, 20]}]})");
    runFor(1.0f);
    EXPECT_EQ(find("Missile")->transform().position(), vec3(0, 5, 0)) << "waiting where it was made";
    LogCapture log;
    find("Balloon")->setActive(true);
    runFor(1.1f); // 20 m at 20 m/s
    EXPECT_TRUE(comp<MyMissile>("Missile")->hasHit());
    EXPECT_EQ(log.count("has no DamageManager"), 1);
    EXPECT_EQ(world().findAllWithTag("Boom").size(), 1u);
    runFor(0.2f);
    EXPECT_EQ(find("Balloon"), nullptr);
    EXPECT_EQ(find("Missile"), nullptr);
}

TEST_F(LaunchersTest, TheFlyShootButtonLogsAndFiresEveryFlyingGun) {
    load(R"({"entities": [
      {"name": "Gun 1", "tag": "flyGun", "components": {"BulletGun": {"fireRate": 2}}},
      {"name": "Gun 2", "tag": "flyGun", "components": {"BulletGun": {"fireRate": 2}}},
      {"name": "Button", "components": {"GetFlyGun": {}}}]})");
    frame();
    LogCapture log;
    comp<GetFlyGun>("Button")->FlyShoot();
    EXPECT_TRUE(log.contains("Fly Shoot Button"));
    EXPECT_EQ(comp<GetFlyGun>("Button")->flyguns.size(), 2u);
    EXPECT_EQ(comp<BulletGun>("Gun 1")->shotsFired(), 1);
    EXPECT_EQ(comp<BulletGun>("Gun 2")->shotsFired(), 1);
}

} // namespace
} // namespace tf
