// The shipped gameplay scene's districts: each level keeps only its own district active (with
// its sky, sun and patrol routes), and every marker of its record (the player's start, the
// robots, vehicles, keys, boxes and extras), its patrol waypoints and its flyers lie inside
// that district, the markers and waypoints on the navigation mesh where the start can reach
// them on foot; the player's robot stands at the start.
#include "enemies/Manager.h"
#include "platform/graphics/Atmosphere.h"
#include "platform/graphics/Camera.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavigationSystem.h"
#include "progression/DistrictSwitch.h"
#include "progression/GameManager.h"
#include "player/TransformObject.h"
#include "support/ShippedContent.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tf {
namespace {

constexpr int kLevels = 12;
constexpr int kDistricts = 4;
constexpr float kQuarter = 150; // m from a district's centre to the edge of its quarter of the world

class Districts : public testsupport::ShippedContent {
  protected:
    static bool within(const Entity& e, const Entity& root) {
        for (const Entity* at = &e; at; at = at->transform().parent())
            if (at == &root) return true;
        return false;
    }
    /// Whether `p` lies over the district's walkable ground (its "Ground" plane).
    static bool inside(const Entity& district, const vec3& p) {
        const Entity* ground = district.transform().find("Ground");
        if (!ground) return false;
        const vec3 c = ground->transform().position(), half = ground->transform().lossyScale() * 0.5f;
        return std::abs(p.x - c.x) <= half.x && std::abs(p.z - c.z) <= half.z;
    }
    /// On the navigation mesh right below `p` (keys and boxes float above their ground), and
    /// reachable on foot from `from`.
    static std::string onFoot(const NavMesh& mesh, const vec3& from, const vec3& p) {
        const vec3 ground(p.x, 0.0f, p.z);
        NavPoint on = mesh.nearestPoint(ground, 0.5f);
        if (!on.found || glm::distance(vec2(on.point.x, on.point.z), vec2(p.x, p.z)) > 0.1f) return "off the mesh";
        NavPath path = mesh.findPath(from, on.point);
        if (path.status != NavPathStatus::Complete) return "out of reach of the start";
        return "";
    }
};

TEST_F(Districts, EveryLevelPlaysInItsOwnDistrictWithEveryMarkerOnItsMesh) {
    std::set<std::string> districts;
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_NO_FATAL_FAILURE(loadLevel(level));
        frame(); // the level controller's set-up
        auto* gm = world().findComponent<GameManager>();
        ASSERT_NE(gm, nullptr);
        const Levels& record = gm->levels[size_t(level - 1)];
        Entity* root = record.LevelPosition.get();
        ASSERT_TRUE(root && root->activeInHierarchy());
        auto* sw = root->getComponent<DistrictSwitch>();
        ASSERT_NE(sw, nullptr) << root->path() << " names no district";
        Entity* district = sw->district.get();
        ASSERT_NE(district, nullptr);
        districts.insert(district->name());

        // Only this district is in play, under its own sky and sun, with its own patrol routes.
        EXPECT_TRUE(district->activeInHierarchy());
        for (const EntityRef& other : sw->otherDistricts)
            EXPECT_FALSE(other.get()->activeInHierarchy()) << other.get()->path();
        EXPECT_EQ(sw->otherDistricts.size(), size_t(kDistricts - 1));
        auto* sky = world().findComponent<Atmosphere>();
        ASSERT_NE(sky, nullptr);
        EXPECT_EQ(&sky->entity(), district);
        auto* sun = world().findComponent<Light>();
        ASSERT_NE(sun, nullptr);
        EXPECT_TRUE(within(sun->entity(), *district)) << sun->entity().path();
        Manager* routes = Manager::GetInstance();
        ASSERT_NE(routes, nullptr);
        EXPECT_TRUE(within(routes->entity(), *district)) << routes->entity().path();

        const NavMesh& mesh = world().system<NavigationSystem>()->mesh();
        ASSERT_TRUE(mesh);
        Entity* start = record.playerPosition.get();
        ASSERT_NE(start, nullptr);
        const vec3 from = start->transform().position();
        std::vector<EntityRef> markers = {record.playerPosition};
        auto take = [&](const std::vector<EntityRef>& list, int count) {
            for (int i = 0; i < count && i < int(list.size()); ++i) markers.push_back(list[size_t(i)]);
        };
        take(record.enemyRobotPosition, record.robots);
        take(record.enemyCarPosition, record.cars);
        if (record.iskey) take(record.keyPosition, record.key);
        if (record.isbox) take(record.boxPostion, record.box);
        if (record.isextraObject) take(record.extraObjectPosition, record.extraObject);
        for (const EntityRef& w : routes->Waypoints1) markers.push_back(w);
        for (const EntityRef& m : markers) {
            ASSERT_NE(m.get(), nullptr);
            const vec3 p = m.get()->transform().position();
            EXPECT_TRUE(inside(*district, p)) << m.get()->path() << " lies outside " << district->path();
            const std::string problem = onFoot(mesh, from, p);
            EXPECT_EQ(problem, "") << m.get()->path();
        }
        // The robot stands at the start (it is not swept there across the world from where it
        // waited hidden).
        frames(30);
        auto* tx = world().findComponent<TransformObject>();
        ASSERT_TRUE(tx && tx->robotBody());
        const vec3 at = tx->robotBody()->transform().position();
        EXPECT_LT(glm::distance(vec2(at.x, at.z), vec2(from.x, from.z)), 1.0f) << "the robot is at " << at.x << ", " << at.z;

        // The level's flyers circle over their district (its ground, or the water beside it).
        for (const EntityRef& f : gm->_FlyingCar)
            if (Entity* flyer = f.get(); flyer && flyer->activeInHierarchy()) {
                const vec3 d = flyer->transform().position() - district->transform().position();
                EXPECT_LT(std::max(std::abs(d.x), std::abs(d.z)), kQuarter) << flyer->path();
            }
    }
    EXPECT_EQ(districts.size(), size_t(kDistricts)) << "every district has its levels";
}

} // namespace
} // namespace tf
