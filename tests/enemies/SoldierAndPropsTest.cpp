// The airborne soldier's fall, death and life time, the patrol sampling, the airborne
// spawner and the ambient movers.
#include "enemies/AirBalloonMove.h"
#include "enemies/EnemySoldier.h"
#include "enemies/RadarRotation.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/SceneHarness.h"

namespace tf {
namespace {

class SoldierAndPropsTest : public testsupport::SceneHarness {};

// A soldier with a parachute and a two-bone skeleton, falling from `height`.
std::string soldierScene(float height, const std::string& extra = "") {
    // The ground's top is at y = 0 and the soldier's origin is at the foot of its capsule, so
    // height is the distance it falls. extra is appended to the entity list and must start with a
    // comma.
    return R"({"templates": {
        "Shell": {"layer": "Projectile", "components": {"Rigidbody": {}, "SphereCollider": {"radius": 0.4}}}},
      "entities": [
        {"name": "Ground", "layer": "Ground", "components": {"BoxCollider": {"size": [100, 1, 100], "center": [0, -0.5, 0]}}},
        {"name": "Waypoints", "components": {"Manager": {"Waypoints1": ["Ground"]}}},
        {"name": "Soldier", "position": [0, )" + std::to_string(height) + R"(, 0], "layer": "EnemySoldier",
         "components": {"Rigidbody": {"constraints": ["FreezeRotation"]},
           "CapsuleCollider": {"radius": 0.5, "height": 2, "center": [0, 1, 0]},
           "NavMeshAgent": {"enabled": false, "speed": 3.5},
           "EnemySoldier": {"Parachute": "Soldier/Chute", "Agent": "Soldier", "SoldierLifeTime": 30,
                            "Anchor": "Soldier/Skeleton"}},
         "children": [
           {"name": "Chute", "position": [0, 4, 0]},
           {"name": "Skeleton", "tag": "Ragdoll", "position": [0, 1, 0],
            "components": {"Rigidbody": {}, "BoxCollider": {"size": [0.6, 0.8, 0.4]}},
            "children": [{"name": "Head", "position": [0, 0.7, 0],
              "components": {"Rigidbody": {}, "SphereCollider": {"radius": 0.2}}}]}]})" +
           extra + "]}";
}

TEST_F(SoldierAndPropsTest, ASoldierThatNeverLandsRemovesItselfAtTheEndOfItsLife) {
    // Even a free fall at 9.81 m/s² covers only about 4,400 m in 30 s, so from 5,000 m the soldier
    // cannot land before its life ends.
    load(soldierScene(5000));
    auto* s = comp<EnemySoldier>("Soldier");
    // Two means the skeleton root and its head; the soldier's own body and capsule are not in
    // these lists.
    ASSERT_EQ(s->_bodyPartsRB.size(), 2u);
    ASSERT_EQ(s->_bodyPartsCollder.size(), 2u);
    frame();
    EXPECT_TRUE(s->_bodyPartsRB[0]->isKinematic()) << "the skeleton is animated while alive";
    EXPECT_FALSE(s->_bodyPartsCollder[1]->enabled());
    EntityRef soldier(find("Soldier"));
    // With the frame above this comes to 29.92 s, and the next 0.2 s passes the 30 s life time.
    runFor(29.9f);
    EXPECT_TRUE(soldier);
    runFor(0.2f);
    EXPECT_FALSE(soldier);
    EXPECT_TRUE(world().findAllWithTag("Ragdoll").empty()) << "no ragdoll without a death";
}

TEST_F(SoldierAndPropsTest, AShellKillsAFallingSoldierIntoARagdollAndThePatrolStartsOnLanding) {
    load(soldierScene(30));
    EntityRef soldier(find("Soldier"));
    EntityRef chute(find("Soldier/Chute"));
    runFor(0.5f);
    // A shell from below meets it in the air.
    Entity* shell = world().instantiate(*find("#Shell"), find("Soldier")->transform().position() + vec3(0, -3, 0),
                                        quat(1, 0, 0, 0));
    // At 40 m/s upward the shell closes the gap of under 3 m in less than 0.1 s, long before the
    // soldier could reach the ground.
    shell->getComponent<Rigidbody>()->setVelocity(vec3(0, 40, 0));
    runFor(0.5f);
    EXPECT_FALSE(soldier) << "the soldier goes at once";
    // The tag sits on the skeleton root alone, so one entry stands for the whole ragdoll.
    auto ragdoll = world().listWithTag("Ragdoll");
    ASSERT_EQ(ragdoll.size(), 1u) << "its skeleton stays";
    EXPECT_EQ(ragdoll[0]->transform().parent(), nullptr);
    // The death reverses the living state: bodies that were kinematic now obey physics, and the
    // colliders that were off, such as the head's, are on again.
    EXPECT_FALSE(ragdoll[0]->getComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(ragdoll[0]->transform().child(0)->getComponent<Collider>()->enabled());
    runFor(3);
    EXPECT_LT(ragdoll[0]->transform().position().y, 2.0f) << "and falls to the ground";
}

TEST_F(SoldierAndPropsTest, LandingOffTheMeshSendsTheAgentToTheOriginAfterTenFailedSamples) {
    // No navigation mesh in this scene: every sample fails.
    load(soldierScene(2, R"(,{"name": "Far", "position": [40, 0, 40]})"));
    auto* s = comp<EnemySoldier>("Soldier");
    // A value that is neither the origin nor a likely sample, so the zero found later must have
    // been written by the failed sampling.
    s->_targetPoint = vec3(9);
    runFor(1.5f);
    EXPECT_FALSE(find("Soldier/Chute")->activeFlag()) << "landed";
    EXPECT_TRUE(s->Agent->enabled());
    EXPECT_EQ(s->_targetPoint, vec3(0));
    EXPECT_EQ(s->Agent->destination(), vec3(0));
    // Starts non-zero for the same reason: a failed search has to overwrite the result with the
    // origin, not leave it alone.
    vec3 r(5);
    s->RandomPoint(vec3(40, 0, 40), 2, r);
    EXPECT_EQ(r, vec3(0));
}

TEST_F(SoldierAndPropsTest, TheSpawnerReleasesABatchForEachBodyOnItsLayerAndNoneForOthers) {
    // Both bodies start at y = 20 and fall through the trigger, whose top is at y = 5; the 14.5 m
    // to first contact take about 1.7 s. They differ in layer, and the offset in x keeps them from
    // touching each other.
    load(R"({"templates": {"Para": {"tag": "Para"}},
      "entities": [
        {"name": "Spawner", "position": [0, 0, 0], "components": {
          "BoxCollider": {"size": [10, 10, 10], "isTrigger": true},
          "AirBoneSpawner": {"AreaSize": [20, 4, 20], "AirbonesTemplates": "#Para", "RespawnCount": 4}}},
        {"name": "Player", "layer": "AirboneTriggerArea", "position": [0, 20, 0],
         "components": {"Rigidbody": {}, "SphereCollider": {"radius": 0.5}}},
        {"name": "Other", "layer": "Default", "position": [3, 20, 0],
         "components": {"Rigidbody": {}, "SphereCollider": {"radius": 0.5}}}]})");
    runFor(2.5f);
    auto copies = world().listWithTag("Para");
    // Four is one batch of RespawnCount; eight would mean that the body on the Default layer had
    // released one too.
    ASSERT_EQ(copies.size(), 4u);
    for (Entity* c : copies) {
        vec3 p = c->transform().position();
        // The limits are half of AreaSize on each side of the spawner at the origin. The template
        // has no Rigidbody, so the copies are still where they were released.
        EXPECT_LE(std::abs(p.x), 10.f);
        EXPECT_LE(std::abs(p.y), 2.f);
        EXPECT_LE(std::abs(p.z), 10.f);
    }
}

TEST_F(SoldierAndPropsTest, BalloonsSwingFromThreeBelowToSeventeenAboveAndRadarsTurnWithGameTime) {
    load(R"({"entities": [
      {"name": "Balloon", "position": [0, 10, 0], "components": {"AirBalloonMove": {"speed": 0.5, "updown": true}}},
      {"name": "Cart", "position": [0, 0, 5], "components": {"AirBalloonMove": {"speed": 0.5, "updown": false}}},
      {"name": "Radar", "components": {"RadarRotation": {}}}]})");
    frame();
    // Game time 0.02 s: 20 * 0.01 - 3 = -2.8.
    EXPECT_NEAR(find("Balloon")->transform().position().y, 7.2f, 1e-3f);
    // The same offset of -2.8 applies along z when updown is false: 5 - 2.8 = 2.2.
    EXPECT_NEAR(find("Cart")->transform().position().z, 2.2f, 1e-3f);
    runFor(1.98f); // game time 2: the top
    // 2 s at speed 0.5 gives 20 * 1 - 3 = 17 above the starting height of 10.
    EXPECT_NEAR(find("Balloon")->transform().position().y, 27.0f, 1e-2f);
    // An angle between two directions is at most 180 degrees, so a turn of 200 reads as 360 - 200
    // = 160.
    EXPECT_NEAR(angleBetween(find("Radar")->transform().forward(), vec3(0, 0, 1)), 160.0f, 0.1f) << "200°";
    // Frames keep running at time scale 0 but game time stands still, so the radar must hold its
    // heading.
    world().time().setTimeScale(0);
    vec3 f = find("Radar")->transform().forward();
    runFor(1.0f);
    EXPECT_LT(glm::distance(find("Radar")->transform().forward(), f), 1e-5f);
}

} // namespace
} // namespace tf
