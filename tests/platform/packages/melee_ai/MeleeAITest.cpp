// The close-combat AI on a real body, physics world and navigation mesh: what it sees, how it
// chases round an obstacle and strikes, how it gives up and patrols, and where a blow lands.
#include "platform/packages/ballistics/BulletHitReceiver.h"
#include "platform/packages/character/ThirdPersonController.h"
#include "platform/packages/melee_ai/MeleeAI.h"
#include "platform/packages/melee_ai/MeleeStrike.h"
#include "support/SceneHarness.h"

#include <cmath>

namespace tf {

// A receiver that keeps the damage of every blow it takes.
class DamageTally : public BulletHitReceiver {
  public:
    int total = 0;
    int blows = 0;
    // Counts first and then passes the hit on to the base class, so the receiver still does its
    // normal work.
    void onBulletHit(const BulletHit& hit, const Bullet& bullet) override {
        total += bullet.damage;
        ++blows;
        BulletHitReceiver::onBulletHit(hit, bullet);
    }
};
// Registers the type under the name the scene texts below use in their component lists.
TF_COMPONENT(DamageTally, BulletHitReceiver) {}

namespace {

// Distance over the ground only. Heights are ignored, so a difference in y between a body and a
// waypoint does not count.
float flat(const vec3& a, const vec3& b) {
    return glm::length(vec2(a.x - b.x, a.z - b.z));
}

// A 60 x 60 walkable ground, a low wall across x in [-4, 4] at z = 6 (below the eyes, so it
// hides nothing but must be walked round), an enemy at the origin facing +z and the target.
std::string arena(const vec3& target, const std::string& ai = "{}", const std::string& extra = "") {
    // Builds the scene as text. The ai argument is a whole JSON object, while extra is pasted
    // behind the last entity and must therefore start with a comma when it is not empty.
    auto v = [](const vec3& p) {
        return "[" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + "]";
    };
    return R"({"settings": {"navigation": {"agentRadius": 0.5, "agentHeight": 2, "cellSize": 0.25}},
      "entities": [
      {"name": "Ground", "layer": "Ground", "scale": [60, 1, 60],
       "components": {"BoxCollider": {"size": [1, 0.2, 1], "center": [0, -0.1, 0]}, "MeshRenderer": {"mesh": "Plane"},
                      "NavigationStatic": {}}},
      {"name": "Low Wall", "position": [0, 0.5, 6], "scale": [8, 1, 0.6],
       "components": {"BoxCollider": {}, "MeshRenderer": {"mesh": "Box"}, "NavigationStatic": {"walkable": false}}},
      {"name": "Enemy", "layer": "EnemySoldier",
       "components": {"Rigidbody": {"mass": 90, "constraints": ["FreezeRotationX", "FreezeRotationZ"]},
         "CapsuleCollider": {"radius": 0.5, "height": 2.4, "center": [0, 1.2, 0]},
         "ThirdPersonController": {}, "MeleeAI": )" +
           ai + R"(}},
      {"name": "Target", "tag": "Player", "layer": "Player", "position": )" +
           v(target) + R"(,
       "components": {"CapsuleCollider": {"radius": 0.5, "height": 2, "center": [0, 1, 0]}, "DamageTally": {}}})" +
           extra + "]}";
}

class MeleeAITest : public testsupport::SceneHarness {
  protected:
    // These look the objects up on every call and keep nothing, because a test may load a new
    // scene and leave old pointers dangling.
    MeleeAI* ai() { return comp<MeleeAI>("Enemy"); }
    Entity* enemy() { return find("Enemy"); }
    DamageTally* tally() { return comp<DamageTally>("Target"); }
};

// Long idles: whatever it does in these tests, it does because of what it sees.
constexpr const char* kStill = R"({"idleTimeMin": 100, "idleTimeMax": 100, "viewDistance": 20, "viewAngle": 120,
                                  "senseDistance": 4})";

TEST_F(MeleeAITest, ItSeesTargetsInItsConeWithinRangeAndInLineOfSight) {
    const std::string tallWall = R"(,{"name": "Tall Wall", "position": [-10, 2, 10], "scale": [6, 4, 0.6],
                                     "components": {"BoxCollider": {}}})";
    // The half cone is 120 / 2 = 60 degrees. {11.5, 9.6} lies about 50 degrees off at distance 15
    // and {14.1, 5.1} about 70 degrees off at the same distance, so only the angle differs. The
    // target at {-10, 13} is about 38 degrees off and 16.4 away, inside both limits, so only the
    // tall wall can hide it.
    struct Case {
        const char* what;
        vec3 at;
        bool seen;
    } cases[] = {
        {"ahead, in range", {0, 0, 15}, true},
        {"ahead, past its range", {0, 0, 24}, false},
        {"50 degrees off ahead (inside the 60 degree half cone)", {11.5f, 0, 9.6f}, true},
        {"70 degrees off ahead", {14.1f, 0, 5.1f}, false},
        {"behind, far", {0, 0, -10}, false},
        {"behind, but close enough to sense", {0, 0, -3}, true},
        {"ahead, behind a tall wall", {-10, 0, 13}, false},
    };
    for (const Case& c : cases) {
        load(arena(c.at, kStill, tallWall));
        // Its first look comes within 0.2 s; the chase starts at once.
        bool chased = false;
        for (int i = 0; i < 15; ++i) {
            frame();
            // Collected over all the frames, so a chase that starts and ends again before the last
            // frame still counts.
            chased |= ai()->state() == MeleeAI::chaseState();
        }
        EXPECT_EQ(chased, c.seen) << c.what;
        EXPECT_EQ(ai()->target.get() == find("Target"), c.seen) << c.what;
    }
}

TEST_F(MeleeAITest, ItChasesRoundTheWallAndStrikesTheTargetInTurn) {
    load(arena({0, 0, 11}, R"({"idleTimeMin": 100, "idleTimeMax": 100, "attackDamage": 7, "attackInterval": 1.0})"));
    bool chased = false, attacked = false, throughWall = false;
    // Stops at the first blow so that the count can be checked as exactly 1. The limit of 400
    // frames ends the loop if the enemy never arrives.
    for (int i = 0; i < 400 && tally()->blows == 0; ++i) {
        frame();
        chased |= ai()->isChasing;
        attacked |= ai()->isAttacking;
        const vec3 p = enemy()->transform().position();
        // The wall is 8 wide and 0.6 deep around z = 6, so this is true when the middle of the
        // body is within its outline.
        throughWall |= std::abs(p.x) < 4.0f && std::abs(p.z - 6) < 0.3f;
    }
    EXPECT_TRUE(chased);
    EXPECT_TRUE(attacked) << "it swings";
    EXPECT_FALSE(throughWall) << "it walks round the wall";
    ASSERT_EQ(tally()->blows, 1);
    EXPECT_EQ(tally()->total, 7);
    EXPECT_EQ(ai()->state(), MeleeState::Attack);
    EXPECT_LE(flat(enemy()->transform().position(), find("Target")->transform().position()), 2.0f + 0.3f);
    EXPECT_TRUE(comp<ThirdPersonController>("Enemy")->isAttacking) << "the body shows the swing";
    // It goes on swinging once a second while the target stands there.
    runFor(3.05f);
    EXPECT_EQ(tally()->blows, 4);
}

TEST_F(MeleeAITest, ALostTargetIsGivenUpAfterItsMemoryAndThePatrolGoesOnBetweenWaypoints) {
    load(arena({0, 0, 14},
               R"({"idleTimeMin": 0.2, "idleTimeMax": 0.3, "memoryTime": 2, "waypoints": ["West", "East"]})",
               R"(,{"name": "West", "position": [-20, 0, -15]}, {"name": "East", "position": [20, 0, -15]})"));
    runFor(0.5f);
    ASSERT_TRUE(ai()->isChasing);
    // The target vanishes out of reach: it walks to where it last saw it, then gives up.
    find("Target")->transform().setPosition(vec3(0, -50, 0));
    runFor(1.5f);
    EXPECT_TRUE(ai()->isChasing) << "still looking";
    // Together with the 1.5 s before, this makes 2.5 s since the target vanished, past the memory
    // of 2 s; the earlier check fell inside it.
    runFor(1.0f);
    EXPECT_FALSE(ai()->isChasing);
    // Keep the closest approach to each waypoint, starting from a value larger than any distance
    // in the arena. The order of the visits does not matter, only that both come below 4.
    float west = 1e9f, east = 1e9f;
    for (int i = 0; i < 2500; ++i) {
        frame();
        const vec3 p = enemy()->transform().position();
        west = std::min(west, flat(p, find("West")->transform().position()));
        east = std::min(east, flat(p, find("East")->transform().position()));
    }
    EXPECT_LT(west, 4.f) << "it patrolled to the west waypoint";
    EXPECT_LT(east, 4.f) << "and to the east one";
}

TEST_F(MeleeAITest, AHitMakesItTurnOnATargetItCouldNotSee) {
    // The target is 15 behind, beyond the sense distance of 4 and outside the view cone, so
    // nothing but the hit can start the chase.
    load(arena({0, 0, -15}, kStill));
    runFor(0.5f);
    ASSERT_FALSE(ai()->isChasing) << "the target is behind its back";
    // The message names no attacker, so the enemy has to find its target by itself, and within the
    // next frame.
    enemy()->sendMessage("OnHit");
    frame();
    EXPECT_TRUE(ai()->isChasing);
    EXPECT_EQ(ai()->target.get(), find("Target"));
}

TEST_F(MeleeAITest, ABlowLandsOnceOnEachHierarchyAheadAndNeverOnTheStrikerOrBehindIt) {
    load(R"({"entities": [
      {"name": "Striker", "components": {"CapsuleCollider": {"radius": 0.5, "height": 2, "center": [0, 1, 0]},
                                         "DamageTally": {}}},
      {"name": "Robot", "position": [0, 0, 1.8], "children": [
        {"name": "Torso", "position": [0, 1.4, 0], "components": {"BoxCollider": {"size": [1, 1, 0.6]}, "DamageTally": {}}},
        {"name": "Legs", "position": [0, 0.5, 0], "components": {"BoxCollider": {"size": [0.8, 1, 0.5]}, "DamageTally": {}}}]},
      {"name": "Crate", "position": [0.6, 0.5, 2.4], "components": {"BoxCollider": {"size": [0.6, 0.6, 0.6]}, "DamageTally": {}}},
      {"name": "Behind", "position": [0, 1, -1.2], "components": {"BoxCollider": {"size": [1, 1, 1]}, "DamageTally": {}}},
      {"name": "Far", "position": [0, 1, 6], "components": {"BoxCollider": {"size": [1, 1, 1]}, "DamageTally": {}}}]})");
    // Lets the scene run one frame before the physics world is searched for colliders.
    frame();
    MeleeBlow blow;
    blow.origin = vec3(0, 1.2f, 0);
    // Neither level nor of length 1. Only the heading counts, so the blow goes straight along +z
    // and the reach is not stretched by the length.
    blow.direction = vec3(0, -0.3f, 2); // made level
    blow.reach = 2.2f;
    blow.radius = 0.8f;
    blow.damage = 12;
    std::vector<MeleeTarget> targets;
    // Two hierarchies are hit, Robot and Crate. Far starts at z = 5.5, beyond 2.2 + 0.8 = 3.
    // Behind begins only 0.7 behind the origin, which is within the radius, so it must be turned
    // down for its side and not for its distance.
    EXPECT_EQ(meleeStrike(world(), blow, find("Striker"), targets), 2);
    EXPECT_EQ(comp<DamageTally>("Robot/Torso")->total + comp<DamageTally>("Robot/Legs")->total, 12)
        << "one blow for the robot, on the part nearest the blow";
    // The torso spans heights 0.9 to 1.9 and so contains the blow's 1.2, while the legs end at
    // 1.0. The torso is the nearer part and takes the robot's single blow.
    EXPECT_EQ(comp<DamageTally>("Robot/Torso")->blows, 1);
    EXPECT_EQ(comp<DamageTally>("Crate")->total, 12);
    EXPECT_EQ(comp<DamageTally>("Striker")->blows, 0);
    EXPECT_EQ(comp<DamageTally>("Behind")->blows, 0);
    EXPECT_EQ(comp<DamageTally>("Far")->blows, 0);
}

} // namespace
} // namespace tf
