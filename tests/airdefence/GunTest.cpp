// The anti-missile gun: lead, turns within limits, volleys, ammunition and the shared pool.
#include "AirDefenceScene.h"
#include "airdefence/AntiMissileGunController.h"
#include "airdefence/MachineGunController.h"
#include "airdefence/PoolManager.h"

namespace tf::adtest {
namespace {

/// A gun at `x` with two barrels; `fields` adds or overrides controller fields.
std::string gun(const std::string& name, float x, const std::string& fields = "",
                const std::string& type = "AntiMissileGunController") {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
           R"(, 0, 0], "components": {")" + type + R"(": {"HorizontalPivot": ")" + name +
           R"(/H", "VerticalPivot": ")" + name +
           R"(/H/V", "TurnSpeed": 360, "UsePooling": true, "FireRate": 0.1, "ProjectileSpeed": 200,
           "ProjectileCount": 1000, "ProjectileTemplate": "#Round", "Efficiency": 4,
           "Barrel": [")" +
           name + R"(/H/V/B0", ")" + name + R"(/H/V/B1"])" + (fields.empty() ? "" : ", " + fields) +
           R"(}}, "children": [{"name": "H", "position": [0, 1, 0], "children": [{"name": "V", "children": [
             {"name": "B0", "position": [-0.3, 0, 1]}, {"name": "B1", "position": [0.3, 0, 1]}]}]}]})";
}

class GunTest : public AirDefenceScene {
  protected:
    void scene(const std::string& entities) {
        loadText(R"({"templates": {)" + roundTemplate("Round", "AntiMissileProjectile", 2.f) + R"(},
          "entities": [{"name": "Pools", "position": [0, -50, 0], "components": {"PoolManager": {}}},
            {"name": "Drone", "position": [0, 30, 60]}, )" +
             entities + "]}");
        frame();
    }
    AntiMissileGunController& gunAt(const std::string& name) { return part<AntiMissileGunController>(name); }
    /// Gives the gun the drone and runs until it has fired.
    void engage(AntiMissileGunController& g) {
        g.SetTargetGun(EntityRef(need("Drone")));
        for (int i = 0; i < 300 && g.ProjectileCount == 1000; ++i)
            frame();
        ASSERT_LT(g.ProjectileCount, 1000);
    }
};

TEST_F(GunTest, TwoGunsOfOneTemplateShareOnePoolOfTheFirstSize) {
    scene(gun("GunA", -5) + ", " + gun("GunB", 5));
    PoolManager* pools = PoolManager::instance();
    ASSERT_EQ(pools->poolDictionary.size(), 1u);
    EXPECT_EQ(pools->poolDictionary.begin()->second.size(), size_t(AntiMissileGunController::kPoolSize));
    EXPECT_EQ(need("Pools")->transform().childCount(), 1);
}

TEST_F(GunTest, KeepsFiringAtTheLastAimPointAfterItsTargetIsDestroyed) {
    scene(gun("Gun", 0));
    AntiMissileGunController& g = gunAt("Gun");
    engage(g);
    const vec3 aim = g.predictedTargetPosition;
    world().destroy(need("Drone"));
    const float before = g.ProjectileCount;
    runFor(0.5f);
    // About five volleys of two, all at the same point.
    EXPECT_NEAR(before - g.ProjectileCount, 10.f, 2.f);
    EXPECT_EQ(g.predictedTargetPosition, aim);
    EXPECT_TRUE(g.IsAiming);
}

TEST_F(GunTest, AVolleyNeedsGameTimeStrictlyPastNextFireAllowedAndFiresEveryBarrel) {
    scene(gun("Gun", 0, R"("ProjectileCount": 3)"));
    AntiMissileGunController& g = gunAt("Gun");
    g.IsAiming = true; // the target plays no part in firing
    g.nextFireAllowed = float(world().time().time());
    g.Fire();
    EXPECT_EQ(g.ProjectileCount, 3.f);
    g.nextFireAllowed = float(world().time().time()) - 0.001f;
    g.Fire();
    EXPECT_EQ(g.ProjectileCount, 1.f);
    // The last volley fires from every barrel, below zero; then nothing more.
    g.nextFireAllowed = -1;
    g.Fire();
    EXPECT_EQ(g.ProjectileCount, -1.f);
    g.nextFireAllowed = -1;
    g.Fire();
    EXPECT_EQ(g.ProjectileCount, -1.f);
}

// The gun fires in the physics step by game time, so its rate is the same at any frame
// step: a volley of two rounds every third fixed step (the first past FireRate 0.05 s).
TEST_F(GunTest, TheRateOfFireDoesNotDependOnTheFrameStep) {
    for (float frameStep : {1 / 60.f, 0.05f, 0.1f}) {
        SCOPED_TRACE(frameStep);
        scene(gun("Gun", 0, R"("FireRate": 0.05, "ProjectileCount": 100000)"));
        AntiMissileGunController& g = gunAt("Gun");
        g.IsAiming = true; // no target: it keeps its aim and fires as fast as it may
        for (int i = 0; i < 5; ++i) host->world.frame(frameStep); // the first volley
        const float before = g.ProjectileCount;
        const double from = world().time().time();
        while (world().time().time() < from + 6 - 1e-6) host->world.frame(frameStep);
        const double seconds = world().time().time() - from;
        EXPECT_NEAR((before - g.ProjectileCount) / seconds, 2 / 0.06, 0.5) << "rounds a second";
    }
}

TEST_F(GunTest, ATargetOutsideTheLimitIsFollowedOnlyToTheLimitAndNeverFiredAt) {
    scene(gun("Gun", 0,
              R"("HorizontalRotationLimit": true, "RightRotationLimit": 30, "LeftRotationLimit": 30)") +
          R"(, {"name": "Side", "position": [60, 20, 0]})");
    AntiMissileGunController& g = gunAt("Gun");
    g.SetTargetGun(EntityRef(need("Side")));
    runFor(3);
    const vec3 facing = need("Gun/H")->transform().forward();
    EXPECT_NEAR(angleBetween(vec3(facing.x, 0, facing.z), vec3(0, 0, 1)), 30.f, 0.5f);
    EXPECT_GT(facing.x, 0);
    EXPECT_FALSE(g.IsAiming);
    EXPECT_EQ(g.ProjectileCount, 1000.f);
    // The vertical axis is not limited: its limit fields read 0 after the first turn.
    EXPECT_EQ(g.UpwardsRotationLimit, 0.f);
    EXPECT_EQ(g.RightRotationLimit, 30.f);
}

TEST_F(GunTest, LeadsAMovingTargetOnTheLineOfItsFlight) {
    scene(gun("Gun", 0, R"("ProjectileSpeed": 100)"));
    AntiMissileGunController& g = gunAt("Gun");
    Entity* drone = need("Drone");
    g.SetTargetGun(EntityRef(drone));
    for (int i = 0; i < 60; ++i) {
        drone->transform().translate(vec3(20 * kFrame, 0, 0), Space::World);
        frame();
    }
    // 20 u/s across, about 0.67 s of flight at 100 u/s: the aim point is some 13 units ahead.
    const vec3 p = drone->transform().position();
    EXPECT_NEAR(g.predictedTargetPosition.x - p.x, 13.5f, 2.f);
    EXPECT_NEAR(g.predictedTargetPosition.y, p.y, 0.01f);
}

TEST_F(GunTest, TheMachineGunFiresThroughFirreOnlyAtALiveTargetAndRaisesItsFlag) {
    scene(gun("Gun", 0, R"("ProjectileCount": 10, "FireRate": 100)", "MachineGunController"));
    auto& g = part<MachineGunController>("Gun");
    Entity* v = need("Gun/H/V");
    auto* animator = v->addComponent<Animator>();
    animator->controller = "MachineGun";
    g._animator = animator;
    g.IsAiming = true;
    g.Firre(); // no target: nothing
    EXPECT_EQ(g.ProjectileCount, 10.f);
    g.SetTargetGun(EntityRef(need("Drone")));
    g.Firre();
    EXPECT_EQ(g.ProjectileCount, 8.f);
    EXPECT_TRUE(animator->getBool("Fire"));
    g.Firre(); // reloading: the flag drops and nothing fires
    EXPECT_FALSE(animator->getBool("Fire"));
    EXPECT_EQ(g.ProjectileCount, 8.f);
}

} // namespace
} // namespace tf::adtest
