// The vehicles' target lock, the launch on "Fire2" and the homing missile's single hit, and
// the launchers fired through their control records by a driver other than the player.
#include "rules/DamageManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/packages/ballistics/BulletGun.h"
#include "player/GetFlyGun.h"
#include "player/MyMissile.h"
#include "player/carFire.h"
#include "player/newFire.h"
#include "support/SceneHarness.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tf {
namespace {

// Tests place the tank or set the cool-down, step frames and then read the launcher's public
// state. Missiles, explosions and wrecks are counted by the tags of their templates.
class LaunchersTest : public testsupport::SceneHarness {
  protected:
    // A car launcher at the origin facing +z with range 50, its indicator, and one target.
    void loadLauncher(const char* launcher = "carFire", const char* targetExtra = "") {
        // `launcher` is inserted as the component's type name, and both indicators are present so
        // that either launcher finds its own. `targetExtra` follows the tank directly inside the
        // entity list, so text passed there must begin with a comma.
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
    // Looks the component up by its base type, so the same tests can work on carFire and newFire.
    MissileLauncher* launcher() { return comp<MissileLauncher>("Launcher"); }
    // The angle is measured from +z, the launcher's heading, towards +x. place(9.9, 30) puts the
    // tank at about (5.16, 0, 29.55).
    void place(float degrees, float distance) {
        float r = glm::radians(degrees);
        find("Tank")->transform().setPosition(vec3(std::sin(r), 0, std::cos(r)) * distance);
    }
    // The key is down for one frame and up for the next, so a second call counts as a new press. A
    // call takes two frames, during which the cool-down runs on.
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
    // The pairs sit on either side of each limit: 9.9 and 10.01 degrees, 49.9 and exactly 50 m. A
    // lock is allowed again once less than 1 s of cool-down is left: 1.021 is still above 1 after
    // the frame's fall, 1.01 is below it.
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
    // The lock is found during a frame, so one has to pass before the first press.
    frame();
    ASSERT_TRUE(launcher()->targetLocked);
    LogCapture log;
    pressFire2();
    pressFire2();
    EXPECT_EQ(world().findAllWithTag("Homing").size(), 1u);
    // The launch started a cool-down of about ten seconds, and it is what stops the second press.
    EXPECT_GT(launcher()->fireTime, 9.0f);
    EXPECT_FALSE(launcher()->targetLocked) << "cooling down";
    auto* missile = world().findAllWithTag("Homing")[0]->getComponent<MyMissile>();
    // The flight takes 30 / 40 = 0.75 s, so 1.2 s leaves some room.
    runUntil([&] { return missile->hasHit(); }, 1.2); // 30 m at 40 m/s
    ASSERT_TRUE(missile->hasHit());
    // Two more frames give a repeated hit the chance to show up in the log count.
    frame();
    frame();
    EXPECT_EQ(log.count("MY DEAD CALLED"), 1) << "the missile hits once";
    ASSERT_NE(find("Tank"), nullptr);
    // The hit only deactivates the tank at first. It can still be found here, and is gone after
    // the 0.2 s below, as is the missile.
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
    // Called directly, without a key press, so the method itself has to refuse when there is no
    // lock.
    launcher()->ShootOnButton();
    EXPECT_TRUE(world().findAllWithTag("Homing").empty()) << "no launch while unlocked";
}

TEST_F(LaunchersTest, RecordsFilledByADriverFireTheLaunchersExactlyAsTheKeysDo) {
    // 11 s at the fixed step: "Fire2" pressed at three moments (locked, cooling down, locked
    // again once cooled) and "Fire1" held for one second, as keys and as the records.
    const std::vector<int> launchPresses = {1, 30, framesIn(10.0)};
    // The fire is held from fireFrom up to but not including fireTo.
    const int fireFrom = framesIn(2.0), fireTo = framesIn(3.0);
    const int total = framesIn(11.0);
    struct Moment {
        size_t missiles;
        bool locked;
        float fireTime;
        int shots;
        // Compares fireTime exactly, with no tolerance, so both runs must launch in the same frame
        // and count down by the same steps.
        bool operator==(const Moment&) const = default;
    };
    // Loads the scene anew for each run, so both start from the same state. The missile is a Dud
    // without components: it never flies or hits, so the tank stays a target and the number of
    // "Homing" entities equals the number of launches.
    auto play = [&](bool byRecord) {
        load(R"({
          "templates": {"Dud": {"tag": "Homing"}},
          "entities": [
            {"name": "Indicator", "tag": "carmissile", "components": {"Animator": {}}},
            {"name": "Launcher", "components": {"carFire": {"myMissile": "#Dud", "point": "Launcher", "Radius": 50,
              "targetName": "EnemyCar"}}},
            {"name": "Tank", "tag": "EnemyCar", "position": [0, 0, 30]},
            {"name": "Gun 1", "tag": "flyGun", "components": {"BulletGun": {"fireRate": 10}}},
            {"name": "Gun 2", "tag": "flyGun", "components": {"BulletGun": {"fireRate": 10}}},
            {"name": "Guns", "components": {"GetFlyGun": {}}}]})");
        MissileLauncher& missiles = part<MissileLauncher>("Launcher");
        GetFlyGun& guns = part<GetFlyGun>("Guns");
        // Must come before the first frame, or the held keys below could fire the launchers
        // themselves.
        if (byRecord) {
            missiles.takeControl();
            guns.takeControl();
            // Keys that no longer reach them.
            key(Key::LeftAlt, true);
            key(Key::LeftCtrl, true);
        }
        std::vector<Moment> moments;
        for (int i = 0; i < total; ++i) {
            const bool launch =
                std::find(launchPresses.begin(), launchPresses.end(), i) != launchPresses.end();
            const bool fire = i >= fireFrom && i < fireTo;
            if (byRecord) {
                // Set for the press and not cleared here: the launcher has to use the request up.
                // If it stayed true, the next launch would come as soon as the cool-down allowed,
                // ahead of the third press. The guns' fire is a held state instead and is written
                // every frame.
                if (launch) missiles.control.launch = true;
                guns.control.fire = fire;
            } else {
                // Sending the state every frame makes each launch a press of one frame, as the
                // next frame sends the key up.
                key(Key::LeftAlt, launch);
                key(Key::LeftCtrl, fire);
            }
            frame();
            // Taken after the frame, so entry i already shows the effect of the input given in
            // frame i.
            moments.push_back(
                {world().findAllWithTag("Homing").size(), missiles.targetLocked, missiles.fireTime,
                 part<BulletGun>("Gun 1").shotsFired() + part<BulletGun>("Gun 2").shotsFired()});
        }
        return moments;
    };
    // The run by keys goes first because the run by record never releases the two keys it holds
    // down.
    const std::vector<Moment> byKeys = play(false);
    const std::vector<Moment> byRecord = play(true);
    ASSERT_EQ(byKeys.size(), byRecord.size());
    for (size_t i = 0; i < byKeys.size(); ++i)
        ASSERT_TRUE(byRecord[i] == byKeys[i])
            << "frame " << i << ": missiles " << byRecord[i].missiles << " vs " << byKeys[i].missiles
            << ", fireTime " << byRecord[i].fireTime << " vs " << byKeys[i].fireTime << ", shots "
            << byRecord[i].shots << " vs " << byKeys[i].shots;
    // The keys launched twice (the press while cooling down did nothing) and fired the guns.
    EXPECT_EQ(byKeys[launchPresses[0]].missiles, 1u);
    // One frame before the third press there is still a single missile, so the press in frame 30
    // launched nothing.
    EXPECT_EQ(byKeys[launchPresses[2] - 1].missiles, 1u);
    EXPECT_EQ(byKeys.back().missiles, 2u);
    EXPECT_EQ(byKeys[fireFrom - 1].shots, 0);
    EXPECT_GT(byKeys.back().shots, 10);
    EXPECT_EQ(byKeys.back().shots, byKeys[fireTo - 1].shots) << "the guns stop with the fire";
}

TEST_F(LaunchersTest, AMissileWaitsForATargetThatAppearsLaterAndOneWithoutDamageIsStillDestroyed) {
    // The balloon starts inactive and has no DamageManager, which covers both the late target and
    // the missing damage in one scene.
    load(R"({
      "templates": {"Boom": {"tag": "Boom"}},
      "entities": [
        {"name": "Missile", "position": [0, 5, 0], "components": {"MyMissile": {"targetName": "EnemyFly", "speed": 20, "explos": "#Boom"}}},
        {"name": "Balloon", "tag": "EnemyFly", "active": false, "position": [0, 5, 20]}]})");
    runFor(1.0f);
    // Exact equality: without a target the missile must not drift at all, even over a whole
    // second.
    EXPECT_EQ(find("Missile")->transform().position(), vec3(0, 5, 0)) << "waiting where it was made";
    LogCapture log;
    find("Balloon")->setActive(true);
    // The flight takes 1 s, and the extra 0.1 s leaves room for the frame in which the target is
    // picked up.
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
    // Calls the button's method without a key or the control record. The scene lists no guns for
    // it, so it has to find both by itself, and a single call gives one shot from each.
    comp<GetFlyGun>("Button")->FlyShoot();
    EXPECT_TRUE(log.contains("Fly Shoot Button"));
    EXPECT_EQ(comp<GetFlyGun>("Button")->flyguns.size(), 2u);
    EXPECT_EQ(comp<BulletGun>("Gun 1")->shotsFired(), 1);
    EXPECT_EQ(comp<BulletGun>("Gun 2")->shotsFired(), 1);
}

} // namespace
} // namespace tf
