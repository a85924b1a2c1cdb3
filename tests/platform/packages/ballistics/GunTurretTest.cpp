// A gun on a turning mount: it turns on the nearest target in range, in its cone and in
// sight, and fires only once it is on aim.
#include "platform/core/Math.h"
#include "platform/packages/ballistics/BulletGun.h"
#include "platform/packages/ballistics/BulletHitReceiver.h"
#include "platform/packages/ballistics/GunTurret.h"
#include "support/SceneHarness.h"

namespace tf {
namespace {

class GunTurretTest : public testsupport::SceneHarness {};

// A turret 2 m up facing +z on a hull, turning 90 degrees a second; the target stands at `at`.
std::string range(const vec3& at, const std::string& turret = "{}") {
    return R"({"entities": [
      {"name": "Hull", "components": {"BoxCollider": {"size": [3, 2, 5], "center": [0, 1, 0]}}, "children": [
        {"name": "Mount", "position": [0, 2, 0],
         "components": {"GunTurret": )" + turret + R"(}, "children": [
          {"name": "Cannon", "position": [0, 0, 2],
           "components": {"BulletGun": {"fireRate": 2, "spread": 0, "muzzleVelocity": 300, "gravityScale": 0}}}]}]},
      {"name": "Wall", "position": [-20, 2, 0], "components": {"BoxCollider": {"size": [1, 4, 12]}}},
      {"name": "Target", "tag": "Player", "position": [)" +
           std::to_string(at.x) + "," + std::to_string(at.y) + "," + std::to_string(at.z) + R"(],
       "components": {"BoxCollider": {"size": [1, 2, 1], "center": [0, 1, 0]}, "BulletHitReceiver": {}}}]})";
}

TEST_F(GunTurretTest, ItTurnsOnTargetsInRangeConeAndSightAndFiresOnceOnAim) {
    const std::string defaults = R"({"range": 40, "turnRate": 90, "fireAngle": 3, "aimHeight": 1})";
    const std::string narrow = R"({"range": 40, "turnRate": 90, "fireAngle": 3, "coneAngle": 60, "aimHeight": 1})";
    struct Case {
        const char* what;
        vec3 at;
        std::string turret;
        bool fires;
        bool turnsFirst = false; // 90 degrees to turn: silent until 1 s has passed
    } cases[] = {
        {"ahead in range", {0, 0, 25}, defaults, true},
        {"beside, in range: it turns to it", {30, 0, 0}, defaults, true, true},
        {"past its range", {0, 0, 45}, defaults, false},
        {"behind a wall", {-30, 0, 0}, defaults, false},
        {"behind, outside a 60 degree cone", {0, 0, -20}, narrow, false},
    };
    for (const Case& c : cases) {
        load(range(c.at, c.turret));
        auto* gun = comp<BulletGun>("Hull/Mount/Cannon");
        runFor(0.6f);
        if (c.turnsFirst) EXPECT_EQ(gun->shotsFired(), 0) << c.what << ": not yet on aim after 0.6 s";
        runFor(2.0f);
        EXPECT_EQ(gun->shotsFired() > 0, c.fires) << c.what;
        EXPECT_EQ(comp<BulletHitReceiver>("Target")->hitCount() > 0, c.fires) << c.what;
        if (c.fires) {
            const vec3 aim = find("Target")->transform().position() + vec3(0, 1, 0) -
                             find("Hull/Mount")->transform().position();
            EXPECT_LT(angleBetween(find("Hull/Mount")->transform().forward(), aim), 3.f) << c.what;
        }
    }
}

} // namespace
} // namespace tf
