// Interceptor launchers and missiles: loading, launch order, arming and steering.
#include "AirDefenceScene.h"
#include "airdefence/CameraManager.h"
#include "airdefence/FireScript.h"
#include "airdefence/InterceptMissileController.h"

namespace tf::adtest {
namespace {

// Drives an interceptor launcher through loading, launch, reload and flight in a small scene built
// from JSON. After the first frame the missiles sit as children of the rails R0 to R2, and onRail
// finds them there until a launch detaches them. Launches go either through the Fire entity's
// script or straight through SetTargetMissile. Outcomes are read from the launcher's counters, the
// missile's flags and the number of live "Boom" entities.
class InterceptorTest : public AirDefenceScene {
  protected:
    /// A launcher with three rails in a row along x, its stock, a target ahead, `more` entities.
    void scene(const std::string& missileFields, const std::string& more = "", int stock = 3) {
        // Extra missile fields go at the end of the InterceptMissile object, so a comma is written
        // only when there are some; an empty string must leave the JSON valid.
        loadText(R"({"templates": {"Boom": {}, "Interceptor": {"layer": "Projectile", "components": {
              "Rigidbody": {"useGravity": false}, "SphereCollider": {"radius": 0.2},
              "InterceptMissile": {"InitialLaunchForce": 10, "MotorLifeTime": 5, "MissileLifeTime": 8,
                                   "MissileViewRange": 500, "MissileViewAngle": 60,
                                   "MissileExplosion": "#Boom")" +
             (missileFields.empty() ? "" : ", " + missileFields) + R"(}}}},
          "entities": [
            {"name": "Launcher", "components": {"InterceptMissileController": {
               "MissileCount": )" +
             std::to_string(stock) + R"(, "LaunchSpot": ["Launcher/R0", "Launcher/R1", "Launcher/R2"],
               "missile": "#Interceptor", "HorizontalPivot": "Launcher/Pivot", "TurnSpeed": 90}},
             "children": [{"name": "Pivot"},
               {"name": "R0", "position": [-2, 0, 0], "scale": 0.1}, {"name": "R1", "scale": 0.1},
               {"name": "R2", "position": [2, 0, 0], "scale": 0.1}]},
            {"name": "Target", "position": [0, 0.8, 60]},
            {"name": "Fire", "components": {"FireScript": {"missileController": "Launcher", "target": "Target"}}})" +
             (more.empty() ? "" : ", " + more) + "]}");
        // The tests read the loaded missiles as soon as scene returns, so this frame has to run
        // first.
        frame();
    }
    InterceptMissileController& launcher() { return part<InterceptMissileController>("Launcher"); }
    /// The missile loaded on rail i, or null.
    InterceptMissile* onRail(int i) {
        Entity* rail = need("Launcher/R" + std::to_string(i));
        // Takes the first child only, so a rail must have no other children; after a launch it
        // gives null.
        return rail->transform().childCount() ? rail->transform().child(0)->getComponent<InterceptMissile>()
                                              : nullptr;
    }
    void fire() { part<FireScript>("Fire").MyFire(); }
};

TEST_F(InterceptorTest, LoadsEveryRailAtItsSeatAndLaunchesTheLastLoadedFirst) {
    scene("");
    EXPECT_EQ(launcher().loadedMissileCount, 3.f);
    EXPECT_EQ(launcher().MissileCount, 0.f);
    // The pointers are taken before any launch, because a launched missile has no parent and can
    // no longer be found through its rail.
    InterceptMissile* m[3] = {onRail(0), onRail(1), onRail(2)};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(m[i], nullptr);
        EXPECT_EQ(m[i]->transform().localPosition(), InterceptMissileController::kSeat);
        EXPECT_TRUE(m[i]->rb->isKinematic());
        // On the camera's list from the moment it is loaded.
        const auto& list = CameraManager::CameraTargets;
        EXPECT_NE(std::find(list.begin(), list.end(), EntityRef(&m[i]->entity())), list.end());
    }
    for (int launched = 1; launched <= 3; ++launched) {
        fire();
        // Rails empty from the highest index down: after one launch only rail 2 has gone, after
        // two launches rails 1 and 2, after three all of them.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(m[i]->isLaunch, i >= 3 - launched) << "after " << launched << " launches, rail " << i;
    }
    EXPECT_EQ(m[2]->transform().parent(), nullptr);
    EXPECT_FALSE(m[2]->rb->isKinematic());
    fire(); // nothing loaded: nothing happens
    EXPECT_EQ(launcher().loadedMissileCount, 0.f);
}

TEST_F(InterceptorTest, ReloadsTwoSecondsAfterTheRailsRunEmptyAndStaysEmptyWithoutStock) {
    // A stock of four fills three rails and leaves one missile for the reload.
    scene("", "", 4);
    for (int i = 0; i < 3; ++i)
        fire();
    // 1.9 s and then 2.1 s after the last launch bracket the two-second reload.
    runFor(1.9f);
    EXPECT_EQ(launcher().loadedMissileCount, 0.f);
    runFor(0.2f);
    EXPECT_EQ(launcher().loadedMissileCount, 1.f); // the one left in stock, on the first rail
    EXPECT_NE(onRail(0), nullptr);
    fire();
    // Three seconds is longer than the reload time, so an empty rail now means there is no stock,
    // not that a reload is still pending.
    runFor(3);
    EXPECT_EQ(launcher().loadedMissileCount, 0.f);
}

struct ArmingCase {
    bool delayed;
    bool explodes;
};

TEST_F(InterceptorTest, AMissileArmedAfterADelayBouncesOffWhatItTouchesFirst) {
    for (ArmingCase c : {ArmingCase{true, false}, ArmingCase{false, true}}) {
        SCOPED_TRACE(c.delayed ? "delayed" : "at once");
        // Each case gets a new host, so a "Boom" from one case is not counted in the next.
        SetUp();
        scene(
            std::string(R"("isExplosionActiveDelay": )") + (c.delayed ? "true" : "false"),
            R"({"name": "Wall", "position": [2, 0, 3], "components": {"BoxCollider": {"size": [4, 4, 0.5]}}})");
        // Rail 2 is the first to launch, and the wall is centred on its x of 2. The id is kept
        // instead of the pointer because the missile that explodes is destroyed, and looking up
        // its id then gives null.
        const EntityId missile = onRail(2)->entity().id();
        fire();
        runFor(1); // the boost meets the wall well within 2 s
        EXPECT_EQ(count("Boom"), c.explodes ? 1 : 0);
        EXPECT_EQ(world().get(missile) != nullptr, !c.explodes);
    }
}

TEST_F(InterceptorTest, SteersIntoItsTargetWithinItsTurnRateAndExplodes) {
    scene("",
          R"({"name": "Drone", "position": [40, 30, 80], "components": {"SphereCollider": {"radius": 1}}})");
    InterceptMissile* m = onRail(2); // the next to go
    // Handing over the target is also the launch: fire() is not called in this test.
    launcher().SetTargetMissile(EntityRef(need("Drone")));
    // Taken before any frame runs, as the reference for how far the missile turns.
    const quat start = m->transform().rotation();
    runFor(1.2f);
    EXPECT_TRUE(m->missileActive);
    // Turned after ignition, but no more than 90 degrees per second allows.
    EXPECT_LE(angleBetween(start * vec3(0, 0, 1), m->transform().forward()), 90.f * 0.2f + 1.f);
    runFor(8);
    EXPECT_EQ(count("Boom"), 1);
    // The drone has no rigidbody and must still be where it was placed, so the missile came to it.
    EXPECT_NEAR(glm::distance(need("Drone")->transform().position(), vec3(40, 30, 80)), 0.f, 1e-3f);
}

// The target is 60 units behind a missile that faces +z. That is well inside the view range of 500
// but 180 degrees off its nose, so only the view angle of 60 can end the tracking.
TEST_F(InterceptorTest, LosesTrackingForGoodWhenTheTargetLeavesTheSeekerCone) {
    scene("", R"({"name": "Behind", "position": [0, 0, -60]})");
    InterceptMissile* m = onRail(2);
    launcher().SetTargetMissile(EntityRef(need("Behind")));
    runFor(0.1f); // the seeker runs during the boost already
    EXPECT_FALSE(m->targetTracking);
    // 0.1 s and 8.5 s add up to 8.6 s, past the MissileLifeTime of 8, so the one explosion comes
    // from the lifetime.
    runFor(8.5f); // it flies on straight until its lifetime ends
    EXPECT_EQ(count("Boom"), 1);
}

} // namespace
} // namespace tf::adtest
