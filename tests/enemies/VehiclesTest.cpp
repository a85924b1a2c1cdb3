// Tanks and planes counting projectile contacts, the dead plane's slowing fall, the circling
// plane, and the held-key batch launchers.
#include "enemies/EnemyPlane.h"
#include "enemies/SpawnManager.h"
#include "enemies/Plane.h"
#include "enemies/Tank.h"
#include "support/SceneHarness.h"

namespace tf {
namespace {

// Checks vehicles and a batch launcher in small JSON scenes, stepping the physics and reading
// fields, positions and tagged entities. The tank is hit by real falling bodies made by drop(),
// while the plane's death is set by hand so that its slowing can be followed step by step. Tagged
// effect children show what is switched on and what outlives its vehicle. Component pointers must
// not be used once the vehicle has been removed.
class VehiclesTest : public testsupport::SceneHarness {
  protected:
    // Drops one shell (on the "Projectile" layer, or another) onto the vehicle from above.
    void drop(vec3 at, const char* shell = "#Shell") {
        world().instantiate(*find(shell), at, quat(1, 0, 0, 0));
    }
};

// Template entries without their outer braces, to be spliced into a "templates" object. The two
// bodies differ only in layer, so a different effect on the tank can come only from that. Each
// removes itself after 1.5 s, which keeps old shells from piling up.
constexpr const char* kShells = R"(
    "Shell": {"tag": "Shell", "layer": "Projectile", "components": {
      "Rigidbody": {"mass": 1}, "SphereCollider": {"radius": 0.3}, "SelfDestroy": {"TimeToDestroy": 1.5}}},
    "Stone": {"tag": "Shell", "layer": "Default", "components": {
      "Rigidbody": {"mass": 1}, "SphereCollider": {"radius": 0.3}, "SelfDestroy": {"TimeToDestroy": 1.5}}})";

TEST_F(VehiclesTest, ATankWithHealthThreeDiesOnTheThirdShellAndIsRemovedTenSecondsLater) {
    // The kinematic body is not pushed by the shells, the zero turn rate keeps it facing one way,
    // and a life time of 100 s keeps age from removing it before the kill does.
    load(std::string(R"({"templates": {)") + kShells + R"(},
      "entities": [{"name": "Tank", "position": [0, 0, 0],
        "components": {"Rigidbody": {"isKinematic": true}, "BoxCollider": {"size": [4, 2, 6], "center": [0, 1, 0]},
          "Tank": {"Health": 3, "TankLifeTime": 100, "RandomTurnRate": [0, 0],
                   "DamageFX": "Tank/Smoke", "ExplosionFX": "Tank/Boom"}},
        "children": [{"name": "Smoke", "tag": "Smoke"}, {"name": "Boom", "tag": "Boom"}]}]})");
    auto* tank = comp<Tank>("Tank");
    EntityRef self(find("Tank"));
    frame();
    EXPECT_TRUE(world().findAllWithTag("Smoke").empty()) << "effects off until they are due";
    drop(vec3(0, 4, 0), "#Stone");
    runFor(1.0f);
    EXPECT_EQ(tank->Health, 3) << "only projectiles count";
    for (int i = 0; i < 2; ++i) {
        drop(vec3(float(i) - 0.5f, 4, 0));
        runFor(1.0f);
    }
    EXPECT_EQ(tank->Health, 1);
    EXPECT_FALSE(tank->_isDead);
    drop(vec3(1, 4, 0));
    // Stops on the frame the tank dies, so the time noted below is exact to a step and the 10 s
    // removal can be checked at 9.9 s and 10.1 s.
    runUntil([&] { return tank->_isDead; }, 2);
    ASSERT_TRUE(tank->_isDead);
    const double died = now();
    EXPECT_EQ(world().findAllWithTag("Smoke").size(), 1u);
    drop(vec3(-1, 4, 0));
    runFor(1.0f);
    EXPECT_EQ(tank->Health, 0) << "a fourth shell is ignored";
    runFor(float(died + 9.9 - now()));
    EXPECT_TRUE(self);
    runFor(0.2f);
    EXPECT_FALSE(self) << "removed 10 s after the third";
    ASSERT_EQ(world().findAllWithTag("Boom").size(), 1u) << "the explosion stays on its own";
    EXPECT_EQ(world().findAllWithTag("Smoke").size(), 1u) << "and so does the smoke";
    EXPECT_TRUE(world().findAllWithTag("Boom")[0]->activeInHierarchy());
}

TEST_F(VehiclesTest, ADeadPlaneSlowsByTwoPercentEachStepAndOnlyItsExplosionStays) {
    load(R"({"entities": [{"name": "Plane", "position": [0, 100, 0],
      "components": {"Rigidbody": {"useGravity": false}, "CapsuleCollider": {"radius": 0.5, "height": 4, "direction": 2},
        "Plane": {"Speed": 50, "Health": 1, "PlaneLifeTime": 100, "LerpSpeed": 1,
                  "DamageFX": "Plane/Smoke", "ExplosionFX": "Plane/Boom"}},
      "children": [{"name": "Smoke", "tag": "Smoke"}, {"name": "Boom", "tag": "Boom"}]}]})");
    auto* plane = comp<Plane>("Plane");
    frame();
    EXPECT_NEAR(find("Plane")->transform().position().z, 1.0f, 1e-4f) << "50 m/s for one step";
    // Only the flag is set, so the slowing is seen without a hit or the rest of a kill.
    plane->_isDead = true; // as a kill leaves it
    for (int i = 1; i <= 5; ++i) {
        frame();
        // At a LerpSpeed of 1 and 0.02 s a step, 2% is lost each time: 50, 49, 48.02 and so on, to
        // about 45.2 after five steps.
        EXPECT_NEAR(plane->Speed, 50 * std::pow(0.98f, float(i)), 1e-3f);
    }
    plane->Destroy();
    frame();
    EXPECT_EQ(find("Plane"), nullptr);
    EXPECT_TRUE(world().findAllWithTag("Smoke").empty());
    EXPECT_EQ(world().findAllWithTag("Boom").size(), 1u);
}

TEST_F(VehiclesTest, AnEnemyPlaneFliesACircle) {
    // 90°/s at 10 m/s: a circle of radius 10/(π/2) ≈ 6.37 m round (-6.37, 0, 0).
    load(R"({"entities": [{"name": "P", "components": {"EnemyPlane": {"Speed": 10, "TurnRate": 90}}}]})");
    runFor(2.0f); // half a circle
    vec3 p = find("P")->transform().position();
    // Half a circle ends one diameter away, about 12.73 m, with z back at 0; the absolute value
    // accepts a turn to either side.
    EXPECT_NEAR(std::abs(p.x), 2 * 10 / glm::half_pi<float>(), 0.2f);
    EXPECT_NEAR(p.z, 0, 0.2f);
}

TEST_F(VehiclesTest, ALauncherWithTwoAndAHalfCopiesReleasesThreeAtOnceThenThreeEveryFourSeconds) {
    load(R"({"templates": {"T": {"tag": "Copy"}}, "entities": [
      {"name": "L", "position": [10, 0, 5], "components": {"EnemyTankManager": {
        "AreaSize": [0, 0, 0], "TankTemplates": "#T", "RespawnCount": 2.5, "LaunchRate": 4}}}]})");
    runFor(1.0f);
    EXPECT_TRUE(world().findAllWithTag("Copy").empty());
    key(Key::LeftShift, true);
    frame();
    auto copies = world().listWithTag("Copy");
    ASSERT_EQ(copies.size(), 3u);
    for (Entity* c : copies) EXPECT_EQ(c->transform().position(), vec3(10, 0, 5)) << "an empty box: on the spot";
    // The first batch came on the frame after the key went down, so 3.9 s later the 4 s interval
    // is not yet over, and the 0.2 s after that carries it past.
    runFor(3.9f);
    EXPECT_EQ(world().findAllWithTag("Copy").size(), 3u);
    runFor(0.2f);
    EXPECT_EQ(world().findAllWithTag("Copy").size(), 6u);
}

} // namespace
} // namespace tf
