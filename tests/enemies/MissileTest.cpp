// The guided missile's launch sequence, arming, life time and turn rate, and the salvo
// launcher, on the real physics step.
#include "enemies/LaunchMissile.h"
#include "enemies/Missile.h"
#include "platform/core/Math.h"
#include "support/SceneHarness.h"

namespace tf {
namespace {

// Flies copies of one rocket template through small JSON scenes to check when a missile ignites,
// arms, homes, explodes and is removed. Each test loads a scene with its own missile fields, gets
// its rockets from launch() or from a LaunchMissile component, then steps time and checks flags
// and tagged entities. The waits add up, so changing one run shifts the checks after it. A Missile
// pointer is good only while its rocket exists, so tests that outlive the rocket watch it through
// an EntityRef.
class MissileTest : public testsupport::SceneHarness {
  protected:
    // A missile template, nose along +z, under no gravity so that only its own law moves it.
    std::string scene(const std::string& missileFields, const std::string& extra = "") {
        // missileFields lands inside the Missile object after its last field, so a non-empty value
        // must start with a comma; extra becomes the content of the entities array.
        return R"({
          "templates": {
            "Boom": {"tag": "Boom"},
            "Rocket": {"tag": "Rocket", "components": {
              "Rigidbody": {"useGravity": false},
              "CapsuleCollider": {"radius": 0.2, "height": 1.6, "direction": 2},
              "Missile": {"MissileExplosion": "#Boom", "MissileFlameTrail": "#Rocket/Trail")" +
               missileFields + R"(}},
              "children": [{"name": "Trail", "active": false}]}
          },
          "entities": [)" +
               extra + R"(]})";
    }
    Missile* launch(const vec3& at, const quat& rot, const char* target = nullptr) {
        Entity* copy = world().instantiate(*find("#Rocket"), at, rot);
        auto* m = copy->getComponent<Missile>();
        if (target) m->Target = EntityRef(find(target));
        return m;
    }
};

TEST_F(MissileTest, AContactBeforeArmingIsIgnoredAndTheMissileEndsAtItsLifeTime) {
    // A wall 50 m ahead: the eject (15 m/s for 3 s) and the first powered second reach it
    // about 3.3 s after launch, long before the earliest arming at 8 s.
    load(scene("", R"({"name": "Wall", "position": [0, 0, 50], "components": {"BoxCollider": {"size": [40, 40, 1]}}})"));
    Missile* m = launch(vec3(0), quat(1, 0, 0, 0));
    EntityRef rocket(&m->entity());
    runFor(2.9f);
    EXPECT_FALSE(m->missileActive) << "ignition waits LaunchDelayTime";
    runFor(1.1f); // 4 s after launch
    ASSERT_TRUE(rocket) << "an unarmed missile does not explode on contact";
    EXPECT_TRUE(m->missileActive);
    EXPECT_FALSE(m->explosionActive);
    EXPECT_TRUE(world().findAllWithTag("Boom").empty());
    // The runs add up to 2.9 + 1.1 + 15.9 = 19.9 s, and the next 0.2 s ends at 20.1 s, so the two
    // checks close in on the 20 s limit from both sides.
    runFor(15.9f); // 19.9 s
    EXPECT_TRUE(rocket);
    runFor(0.2f);
    EXPECT_FALSE(rocket) << "removed 20 s after launch";
    EXPECT_EQ(world().findAllWithTag("Boom").size(), 1u) << "leaving one explosion";
}

TEST_F(MissileTest, AnArmedMissileExplodesOnContactAndLeavesItsTrailBehind) {
    // With no eject and a constant 5 m/s the arrival can be worked out: the capsule's tip is 0.8 m
    // ahead of its centre and the wall's face is at 39.5 m, so the centre flies 38.7 m, about 7.7
    // s after the 0.2 s delay.
    load(scene(R"(, "LaunchDelayTime": 0.2, "TrackingDelay": 0, "InitialLaunchForce": 0, "MissileSpeed": 5, "Acceleration": 0)",
               R"({"name": "Wall", "position": [0, 0, 40], "components": {"BoxCollider": {"size": [40, 40, 1]}}})"));
    Missile* m = launch(vec3(0), quat(1, 0, 0, 0));
    EntityRef rocket(&m->entity());
    // Taken while the missile lives, because its MissileFlameTrail field goes with it.
    EntityRef trail(m->MissileFlameTrail);
    runFor(3.4f); // armed by 3.2 s at the latest, 15 m flown
    ASSERT_TRUE(m->explosionActive);
    ASSERT_TRUE(trail && trail->activeInHierarchy());
    runFor(6);    // reaches the wall at about 8 s
    EXPECT_FALSE(rocket);
    EXPECT_EQ(world().findAllWithTag("Boom").size(), 1u);
    ASSERT_TRUE(trail) << "the trail lingers on its own";
    EXPECT_EQ(trail->transform().parent(), nullptr);
    runFor(5.1f);
    EXPECT_FALSE(trail);
}

TEST_F(MissileTest, ATargetStraightBehindIsTurnedToAtNinetyDegreesPerSecond) {
    load(scene(R"(, "LaunchDelayTime": 0.1, "TrackingDelay": 0, "InitialLaunchForce": 0, "Acceleration": 0)",
               R"({"name": "Target", "position": [0, 0, -100]})"));
    Missile* m = launch(vec3(0), quat(1, 0, 0, 0), "Target");
    int trackingFrames = 0;
    float worstTurn = 0;
    quat last = m->transform().rotation();
    for (int i = 0; i < 500; ++i) {
        frame();
        quat r = m->transform().rotation();
        worstTurn = std::max(worstTurn, angleBetween(last, r));
        last = r;
        if (m->targetTracking) ++trackingFrames;
        if (angleBetween(m->transform().forward(), vec3(0, 0, -1)) < 0.5f) break;
    }
    // A step is 0.02 s, so 90° per second allows 1.8° a frame; the extra 0.01° is for rounding.
    EXPECT_LE(worstTurn, 90 * 0.02f + 0.01f);
    // The loop stops within 0.5° of the goal, and 179.5 / 1.8 is about 99.7 frames, hence 99 and
    // not 100.
    EXPECT_GE(trackingFrames, 99) << "a reversal takes at least 2 s";
    EXPECT_LT(angleBetween(m->transform().forward(), vec3(0, 0, -1)), 0.5f) << "and it gets there";
}

// Homing with no target to look at keeps the course it was launched on.
TEST_F(MissileTest, AMissileWithoutATargetKeepsItsCourseOnceHomingStarts) {
    // None of these is +z, the heading of an unrotated missile, so falling back to no rotation
    // would show as a turn.
    for (const vec3 nose : {vec3(1, 0, 0), vec3(0, 0, -1), glm::normalize(vec3(0, 1, -1))}) {
        SCOPED_TRACE(testing::Message() << nose.x << " " << nose.y << " " << nose.z);
        load(scene(R"(, "LaunchDelayTime": 0.1, "TrackingDelay": 0, "InitialLaunchForce": 0, "Acceleration": 0)"));
        Missile* m = launch(vec3(0), lookRotation(nose));
        ASSERT_LT(angleBetween(m->transform().forward(), nose), 0.01f);
        for (int i = 0; i < 300 && !m->targetTracking; ++i) frame();
        ASSERT_TRUE(m->targetTracking);
        runFor(2);
        EXPECT_LT(angleBetween(m->transform().forward(), nose), 0.01f);
    }
}

TEST_F(MissileTest, ASalvoFiresOneMissilePerSpotAtTheLaunchersRateWhileShiftIsHeld) {
    load(scene("", R"(
      {"name": "Target", "position": [0, 0, 100]},
      {"name": "Spot 1", "position": [-2, 0, 0]}, {"name": "Spot 2", "position": [0, 0, 0]},
      {"name": "Spot 3", "position": [2, 0, 0]},
      {"name": "Launcher", "components": {"LaunchMissile": {"Target": "Target", "Missile": "#Rocket",
        "LaunchSpot": ["Spot 1", "Spot 2", "Spot 3"], "MissileFireRate": 1}}})"));
    runFor(0.5f);
    EXPECT_TRUE(world().findAllWithTag("Rocket").empty());
    key(Key::LeftShift, true);
    frame();
    auto rockets = world().listWithTag("Rocket");
    ASSERT_EQ(rockets.size(), 3u);
    for (Entity* r : rockets) EXPECT_EQ(r->getComponent<Missile>()->Target.get(), find("Target"));
    // The first salvo plus these two make 3 x 3 = 9. The whole test lasts about 5 s, well inside a
    // missile's 20 s life, so the count is of all rockets launched.
    runFor(2.5f); // salvos at 1 s and 2 s more
    EXPECT_EQ(world().findAllWithTag("Rocket").size(), 9u);
    key(Key::LeftShift, false);
    runFor(2);
    EXPECT_EQ(world().findAllWithTag("Rocket").size(), 9u);
}

} // namespace
} // namespace tf
