// Hit points, the death sequence with its posed wreck, the missile's direct kill, and the
// hit boxes that hand bullet hits on.
#include "rules/DamageManager.h"
#include "rules/Hit_Box.h"
#include "platform/core/Log.h"
#include "platform/packages/ballistics/BallisticsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "support/SceneHarness.h"

namespace tf {
namespace {

// An authored listener of "OnHit": records what the damage component held when it was told.
struct HitListener : Component {
    int calls = 0;
    int hpSeen = 0;
    float distanceSeen = 0;
    int suffixSeen = 0;
    // Copies the damage component's fields at the moment of the call, so a test can tell which
    // were set before listeners were told and which after. It needs a DamageManager on the same
    // entity, as the pointer is used unchecked.
    void OnHit() {
        ++calls;
        auto* dm = getComponent<DamageManager>();
        hpSeen = dm->hp;
        distanceSeen = dm->distancedamage;
        suffixSeen = dm->deadsuffix;
    }
};
TF_COMPONENT(HitListener, Component) { t.op("OnHit", &HitListener::OnHit); }

class DamageManagerTest : public testsupport::SceneHarness {
  protected:
    // A robot with two parts and a live "FX" child; wrecks whose parts carry bodies.
    void loadRobot(const std::string& dmFields = "", uint64_t seed = 1) {
        // The extra fields are pasted straight after the last one in the DamageManager block, so
        // the text must begin with a comma. The wreck's parts carry the same names and nesting as
        // the robot's, which lets them be matched by path. "FX" has no counterpart there.
        load(R"({
          "templates": {
            "Wreck A": {"tag": "Wreck", "children": [
              {"name": "Body", "components": {"Rigidbody": {"useGravity": false}, "BoxCollider": {}}, "children": [
                {"name": "Arm", "components": {"Rigidbody": {"useGravity": false}, "BoxCollider": {}}}]},
              {"name": "Leg", "components": {"Rigidbody": {"useGravity": false}, "BoxCollider": {}}}]},
            "Wreck B": {"tag": "WreckB"}, "Wreck C": {"tag": "WreckC"}
          },
          "entities": [
            {"name": "Robot", "tag": "Enemy", "position": [5, 0, 0], "rotation": [0, 90, 0],
             "components": {"MapMarker": {}, "HitListener": {},
               "DamageManager": {"deadbody": ["#Wreck A"], "mapMarker": "Robot")" + dmFields + R"(}},
             "children": [
               {"name": "Body", "position": [0, 1, 0], "rotation": [10, 0, 0], "children": [
                 {"name": "Arm", "position": [1, 0, 0], "rotation": [0, 0, 45]}]},
               {"name": "Leg", "position": [0, -1, 0]},
               {"name": "FX", "tag": "Smoke"}]}
          ]})",
             seed);
    }
    DamageManager* dm() { return comp<DamageManager>("Robot"); }
};

TEST_F(DamageManagerTest, ApplyDamageReportsTheKillAndDeathFollowsInTheNextFrame) {
    struct Case {
        int hp, damage;
        bool killed;
        int hpAfter;
    };
    // Exactly zero counts as a kill, 1 does not, and hit points are not held at zero: 100 - 250
    // gives -150.
    for (Case c : {Case{100, 100, true, 0}, Case{100, 99, false, 1}, Case{100, 250, true, -150}}) {
        loadRobot(R"(, "hp": )" + std::to_string(c.hp));
        EXPECT_EQ(dm()->ApplyDamage(c.damage), c.killed);
        EXPECT_EQ(dm()->hp, c.hpAfter);
        EXPECT_TRUE(find("Robot")->activeFlag()) << "no death inside ApplyDamage";
        // ApplyDamage lowers the hit points and reports the kill, and this frame carries out the
        // death.
        frame();
        EXPECT_EQ(find("Robot")->activeFlag(), !c.killed);
        // Loading the robot again replaces the scene, so wrecks from an earlier case are not
        // counted.
        EXPECT_EQ(world().findAllWithTag("Wreck").size(), c.killed ? 1u : 0u);
    }
}

TEST_F(DamageManagerTest, AHitOnTheDeadIsAbsorbedAndOnHitSeesTheNewHitButTheOldDistance) {
    loadRobot();
    auto* listener = comp<HitListener>("Robot");
    Entity* arm = find("Robot/Body/Arm");
    EXPECT_FALSE(dm()->ApplyDamage(40, vec3(0, 0, 9), EntityRef(arm), 12.5f, 2));
    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(listener->hpSeen, 100) << "told before the hit points fall";
    EXPECT_EQ(listener->distanceSeen, 0.f) << "and before the distance is stored";
    EXPECT_EQ(listener->suffixSeen, 2);
    EXPECT_EQ(dm()->distancedamage, 12.5f);
    // The first hit left 60, so this one lands exactly on zero and is the last to be recorded.
    EXPECT_TRUE(dm()->ApplyDamage(60, vec3(1, 0, 0), EntityRef(arm), 3, 4));
    EXPECT_EQ(dm()->hp, 0);
    // Dead now: nothing recorded, nobody told.
    EXPECT_TRUE(dm()->ApplyDamage(5, vec3(7), EntityRef(find("Robot/Leg")), 99, 9));
    EXPECT_TRUE(dm()->ApplyDamage(5));
    EXPECT_EQ(dm()->hp, 0);
    // These are still the killing hit's values, not the 7s, the leg or the suffix 9 sent
    // afterwards.
    EXPECT_EQ(dm()->hitvelocity, vec3(1, 0, 0));
    EXPECT_EQ(dm()->hitobject.get(), arm);
    EXPECT_EQ(dm()->deadsuffix, 4);
    EXPECT_EQ(listener->calls, 2);
}

TEST_F(DamageManagerTest, TheWreckIsPosedLikeTheRobotItsStruckPartFliesAndTheEffectsMoveOver) {
    loadRobot();
    Entity* robot = find("Robot");
    // Held by reference because the path "Robot/FX" stops working once the effect moves to the
    // wreck.
    EntityRef fx(find("Robot/FX"));
    dm()->ApplyDamage(100, vec3(0, 0, 6), EntityRef(find("Robot/Body/Arm")), 1, 0);
    frame();
    // The robot is inactive by now but not yet destroyed, so its parts can still be compared with
    // the wreck's.
    ASSERT_EQ(world().findAllWithTag("Wreck").size(), 1u);
    Entity* wreck = world().findAllWithTag("Wreck")[0];
    for (const char* part : {"Body", "Body/Arm", "Leg"}) {
        Transform& live = robot->transform().find(part)->transform();
        Transform& dead = wreck->transform().find(part)->transform();
        EXPECT_LT(glm::distance(live.position(), dead.position()), 1e-4f) << part;
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // ignored.
        EXPECT_GT(std::abs(glm::dot(live.rotation(), dead.rotation())), 0.9999f) << part;
    }
    auto velocity = [&](const char* part) { return wreck->transform().find(part)->getComponent<Rigidbody>()->velocity(); };
    EXPECT_NEAR(velocity("Body/Arm").z, 6.0f, 1e-3f) << "the struck part takes the impulse once (mass 1)";
    EXPECT_EQ(velocity("Body"), vec3(0));
    EXPECT_EQ(velocity("Leg"), vec3(0));
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->transform().parent(), wreck) << "live effects move onto the wreck";
    EXPECT_FALSE(robot->activeFlag());
    EXPECT_EQ(robot->getComponent<MapMarker>(), nullptr) << "the marker went with the frame";
    // The robot pointer must not be used after this, which is why the next check looks it up by
    // name.
    runFor(1.1f);
    EXPECT_EQ(find("Robot"), nullptr) << "destroyed a second after the death";
    EXPECT_TRUE(fx) << "the smoke lives on with the wreck";
}

TEST_F(DamageManagerTest, MyDeadAlwaysCopiesTheFirstWreckAndSkipsTheWreckWhenThereIsNone) {
    for (int i = 0; i < 4; ++i) {
        // The added "deadbody" list takes the place of the one already in the block. Four seeds
        // are tried because a random choice among three wrecks would be unlikely to pick the first
        // each time.
        loadRobot(R"(, "deadbody": ["#Wreck B", "#Wreck C", "#Wreck A"])", uint64_t(i + 1));
        LogCapture log;
        // Called directly with hit points left and no frame run: the death takes effect at once
        // and does not check them.
        dm()->MyDead();
        EXPECT_TRUE(log.contains("MY DEAD CALLED"));
        EXPECT_FALSE(find("Robot")->activeFlag());
        EXPECT_EQ(world().findAllWithTag("WreckB").size(), 1u);
        EXPECT_TRUE(world().findAllWithTag("Wreck").empty());
    }
    // An empty list skips the copy, but the robot is still switched off.
    loadRobot(R"(, "deadbody": [])");
    dm()->MyDead();
    frame();
    EXPECT_FALSE(find("Robot")->activeFlag());
    EXPECT_TRUE(world().findAllWithTag("Wreck").empty());
}

// A damage component whose hook counts its calls.
struct HookedDamage : DamageManager {
    // No suffix used here is negative, so -1 means the hook did not run.
    int after = -1;
    void AfterDead(int suffix) override { after = suffix; }
};
TF_COMPONENT(HookedDamage, DamageManager) {}

TEST_F(DamageManagerTest, APlayerDiesWithoutTheAfterDeadHook) {
    for (bool player : {false, true}) {
        load(std::string(R"({"templates": {"Wreck": {"tag": "Wreck"}}, "entities": [
          {"name": "Robot", "components": {"MapMarker": {},
            "HookedDamage": {"deadbody": ["#Wreck"], "mapMarker": "Robot", "IsPlayer": )") +
             (player ? "true" : "false") + "}}}]}");
        auto* d = comp<HookedDamage>("Robot");
        // Setting the fields directly bypasses ApplyDamage, which shows that the frame reacts to
        // the hit points alone and passes on the stored suffix.
        d->hp = 0;
        d->deadsuffix = 3;
        frame();
        // The hook is the one difference: wreck, marker removal and switching off are the same for
        // both.
        EXPECT_EQ(d->after, player ? -1 : 3);
        EXPECT_FALSE(find("Robot")->activeFlag());
        EXPECT_EQ(world().findAllWithTag("Wreck").size(), 1u);
        EXPECT_EQ(find("Robot")->getComponent<MapMarker>(), nullptr);
    }
}

TEST_F(DamageManagerTest, HitBoxesHandBulletHitsOnWithTheirMultiplier) {
    load(R"({
      "entities": [
        {"name": "Robot", "components": {"DamageManager": {"deadbody": [], "hp": 100}}, "children": [
          {"name": "Head", "position": [0, 0, 20], "components": {"BoxCollider": {"size": [2, 2, 2]},
            "Hit_Box": {"DamageMult": 2.5, "deadSuffix": 3}}}]}]})");
    BulletShot s;
    s.origin = vec3(0, 0, 0);
    s.velocity = vec3(0, 0, 300);
    s.damage = 7; // 17.5 truncates to 17
    s.hitForce = 40;
    // Without gravity the shot stays on the z axis and meets the box squarely.
    s.gravityScale = 0;
    BallisticsSystem::of(world()).fire(s);
    // At 300 units a second the box is reached in about 0.063 s, so 0.2 s leaves ample time.
    runFor(0.2f);
    auto* d = comp<DamageManager>("Robot");
    // 7 * 2.5 = 17.5 is cut to 17, and 100 - 17 = 83.
    EXPECT_EQ(d->hp, 83);
    EXPECT_EQ(d->hitobject.get(), find("Robot/Head"));
    EXPECT_EQ(d->deadsuffix, 3);
    // The head's centre is at 20 and the box is 2 deep, so its near face lies at 19.
    EXPECT_NEAR(d->distancedamage, 19.0f, 1e-3f);
    // The flight direction scaled by the hit force of 40, not the bullet's speed of 300.
    EXPECT_NEAR(d->hitvelocity.z, 40.0f, 1e-3f);
    EXPECT_EQ(comp<Hit_Box>("Robot/Head")->hitCount(), 1);
}

} // namespace
} // namespace tf
