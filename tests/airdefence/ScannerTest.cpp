// The scanners: the search's sphere and cone, the gun scanner's choice and the interceptor
// scanner's memory.
#include "AirDefenceScene.h"
#include "airdefence/AntiMissileGunScanner.h"
#include "airdefence/InterceptMissileScanner.h"

namespace tf::adtest {
namespace {

/// A static body on the "EnemyPlane" layer.
std::string plane(const std::string& name, const vec3& p) {
    // Callers join these entries with ", " inside a scene's entity list, so the text carries no
    // comma of its own at either end.
    return R"({"name": ")" + name + R"(", "layer": "EnemyPlane", "position": [)" + std::to_string(p.x) +
           ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
           R"(], "components": {"SphereCollider": {"radius": 0.5}}})";
}

// Each test places bodies around a scanner at the origin and compares targetList, what the last
// search accepted, with the gun's target, what was chosen from it.
class ScannerTest : public AirDefenceScene {
  protected:
    /// A gun scanner at the origin looking along +z, with a gun of its own.
    void gunScene(float viewAngle, const char* mode, const std::string& bodies) {
        // `bodies` is pasted straight after the scanner's trailing comma, so it must hold at least
        // one entity; empty text would leave a comma before the closing bracket, which JSON does
        // not allow.
        loadText(R"({"entities": [
            {"name": "Gun", "components": {"AntiMissileGunController": {}}},
            {"name": "Scanner", "components": {"AntiMissileGunScanner": {"ScanSpeed": 0.5, "ViewAngle": )" +
             std::to_string(viewAngle) + R"(, "Mask": ["EnemyPlane"], "ScanRadius": 100,
               "AntiMissileGunController": "Gun", "TurretModes": ")" +
             mode + R"("}}}, )" + bodies + "]}");
        frame();
    }
    AntiMissileGunScanner& scanner() { return part<AntiMissileGunScanner>("Scanner"); }
    Entity* gunTarget() { return part<AntiMissileGunController>("Gun").target.get(); }
};

TEST_F(ScannerTest, AcceptsOnlyBodiesInsideTheConeAndNeverOneStraightBehindOrAtItsCentre) {
    // Even a full 360-degree view leaves two directions out. Behind lies exactly opposite the view
    // and Centre has no direction at all, being at distance 0. Aside is about 174 degrees off the
    // axis and is the one accepted; Far is 150 m away, past the radius of 100.
    gunScene(360, "NEAREST",
             plane("Behind", vec3(0, 0, -10)) + ", " + plane("Aside", vec3(1, 0, -10)) + ", " +
                 plane("Centre", vec3(0)) + ", " + plane("Far", vec3(0, 0, 150)));
    scanner().ScanForTarget();
    // Stops the test here on a wrong count, because the next line indexes the first element.
    ASSERT_EQ(scanner().targetList.size(), 1u);
    EXPECT_EQ(scanner().targetList[0].get(), need("Aside"));
}

TEST_F(ScannerTest, SearchesOneIntervalAfterSetUpAndKeepsTheTargetWhenNothingIsFound) {
    gunScene(90, "NEAREST", plane("Ahead", vec3(0, 0, 20)));
    // ScanSpeed is 0.5 s, so nothing is searched by 0.4 s, and the first search has run by 0.6 s.
    runFor(0.4f);
    EXPECT_EQ(gunTarget(), nullptr);
    runFor(0.2f);
    EXPECT_EQ(gunTarget(), need("Ahead"));
    need("Ahead")->transform().setPosition(vec3(0, 0, -20)); // out of the cone
    // Long enough for a further search at the 0.5 s interval. It empties targetList but leaves the
    // gun's target as it was, so an empty list does not mean the gun has no target.
    runFor(1);
    EXPECT_TRUE(scanner().targetList.empty());
    EXPECT_EQ(gunTarget(), need("Ahead"));
}

struct ChoiceCase {
    const char* mode;
    const char* chosen;
};

TEST_F(ScannerTest, ChoosesTheNearestOrFurthestAndKeepsTheFirstOfEqualDistances) {
    for (ChoiceCase c : {ChoiceCase{"NEAREST", "NearA"}, ChoiceCase{"FURTHEST", "FarA"}}) {
        SCOPED_TRACE(c.mode);
        // gtest calls SetUp once per test, not once per pass, so it is repeated by hand before
        // each mode loads its scene.
        SetUp();
        // NearA and NearB are both 5 m away (3-4-5), FarA and FarB both 50 m (30-40-50), and Mid
        // is at 20 m. All lie within 37 degrees of the axis, inside the 120-degree view, so only
        // distance and then order decide. Moving a B entry ahead of its A would change the
        // expected answer.
        gunScene(120, c.mode,
                 plane("Mid", vec3(0, 0, 20)) + ", " + plane("NearA", vec3(3, 0, 4)) + ", " +
                     plane("NearB", vec3(-3, 0, 4)) + ", " + plane("FarA", vec3(0, 30, 40)) + ", " +
                     plane("FarB", vec3(0, -30, 40)));
        // Searches directly instead of waiting out the 0.5 s interval.
        scanner().ScanForTarget();
        EXPECT_EQ(scanner().targetList.size(), 5u);
        EXPECT_EQ(gunTarget(), need(c.chosen));
    }
}

class InterceptScannerTest : public AirDefenceScene {
  protected:
    /// A launcher with `rails` rails and `stock` missiles, its scanner, and `bodies`.
    void scene(int rails, int stock, const std::string& bodies) {
        // With three rails this gives the paths Launcher/R0 to Launcher/R2 and child entities at x
        // = 0, 2 and 4. The comma goes before every entry but the first, so neither list ends in
        // one.
        std::string spots, railEntities;
        for (int i = 0; i < rails; ++i) {
            spots += std::string(i ? ", " : "") + "\"Launcher/R" + std::to_string(i) + "\"";
            railEntities += std::string(i ? ", " : "") + R"({"name": "R)" + std::to_string(i) +
                            R"(", "position": [)" + std::to_string(2 * i) + R"(, 0, 0], "scale": 0.1})";
        }
        // The interceptors are on the "Projectile" layer while the scanner's mask holds only
        // "EnemyPlane", which keeps launched missiles out of its searches.
        loadText(R"({"templates": {"Interceptor": {"layer": "Projectile", "components": {
              "Rigidbody": {"useGravity": false}, "SphereCollider": {"radius": 0.2},
              "InterceptMissile": {"InitialLaunchForce": 0, "MotorLifeTime": 5, "MissileLifeTime": 30,
                                   "MissileViewRange": 500, "MissileViewAngle": 60}}}},
          "entities": [
            {"name": "Launcher", "position": [0, -20, 0], "components": {"InterceptMissileController": {
               "MissileCount": )" +
             std::to_string(stock) + R"(, "LaunchSpot": [)" + spots + R"(], "missile": "#Interceptor"}},
             "children": [)" +
             railEntities + R"(]},
            {"name": "Scanner", "components": {"InterceptMissileScanner": {"ScanSpeed": 0.5, "ViewAngle": 90,
               "Mask": ["EnemyPlane"], "ScanRadius": 200, "InterceptMissileController": "Launcher"}}},
            )" +
             bodies + "]}");
        frame();
    }
    InterceptMissileController& launcher() { return part<InterceptMissileController>("Launcher"); }
    InterceptMissileScanner& scanner() { return part<InterceptMissileScanner>("Scanner"); }
};

TEST_F(InterceptScannerTest, EngagesABodyOncePerTenSecondsHoweverManyMissilesAreLoaded) {
    scene(3, 10, plane("Drone", vec3(0, 20, 80)));
    // Just past the first search at 0.5 s: one of the three loaded missiles has gone.
    runFor(0.55f);
    EXPECT_EQ(launcher().loadedMissileCount, 2.f);
    EXPECT_EQ(launcher().target.get(), need("Drone"));
    // Now at 9.75 s. The searches since then kept meeting the drone without launching, although
    // two missiles were ready.
    runFor(9.2f); // still remembered
    EXPECT_EQ(launcher().loadedMissileCount, 2.f);
    // Now at 11.75 s. The memory of the launch at about 0.5 s ends near 10.5 s, and a search
    // follows within half a second.
    runFor(2.f); // forgotten 10 s after the engagement, engaged again by the next search
    EXPECT_EQ(launcher().loadedMissileCount, 1.f);
}

TEST_F(InterceptScannerTest, WithNothingLoadedABodyIsNotRememberedAndIsEngagedAfterTheReload) {
    scene(1, 2, plane("First", vec3(0, 20, 80)) + ", " + plane("Second", vec3(5, 20, 80)));
    runFor(0.55f);
    // One missile for the first body found; none left for the second, which is not remembered.
    ASSERT_EQ(scanner().curretTargets.size(), 1u);
    EXPECT_EQ(scanner().curretTargets[0].get(), need("First"));
    EXPECT_EQ(launcher().loadedMissileCount, 0.f);
    // First is still remembered at this point, so the reloaded missile goes to Second. Both
    // missiles of the stock of two are then spent.
    runFor(3.f); // reloaded 2 s after the launch, then found by the next search
    ASSERT_EQ(scanner().curretTargets.size(), 2u);
    EXPECT_EQ(scanner().curretTargets[1].get(), need("Second"));
    EXPECT_EQ(launcher().MissileCount, 0.f);
}

} // namespace
} // namespace tf::adtest
