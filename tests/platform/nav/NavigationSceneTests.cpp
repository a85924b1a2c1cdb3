// Navigation as scenes use it: geometry marked in a scene document, the mesh baked when the
// scene is built, agents walking over world frames.
#include "platform/core/ContentFile.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavigationSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace tf {
namespace {

// Fixes the frame length so that seconds turn into frame counts: 30 frames are one second, and 15
// s in walkTo() is about 450 frames.
constexpr float kDt = 1.f / 30.f;
const vec3 kSouth{0.f, 0.f, -8.f}, kNorth{0.f, 0.f, 8.f};

// A 40 x 40 ground with a wall across the middle (x in [-5, 5], z in [-0.5, 0.5], 2 m tall),
// an island beyond the east edge, and in the corners: a tall block (listed before the ground
// it stands on), a walkable drum too high to step onto, a flat no-go mat and a pillar marked
// through its parent. The walker starts facing south, away from where it is sent.
std::string arena(const std::string& settings = "{}", const std::string& walker = R"({"speed": 4})",
                  bool persistent = false) {
    // `settings` and `walker` are pasted in unescaped, so both must be complete JSON values. Sizes
    // follow from the scales: the wall is centred at y 1 and scaled 2 high, so it spans 0 to 2,
    // and the drum at y 0.25 with height 0.5 has its top at 0.5.
    return R"({"settings": )" + settings + R"(, "entities": [
      {"name": "Block", "position": [12, 1.5, 12], "scale": [4, 3, 4],
       "components": {"MeshRenderer": {"mesh": "Box"}, "NavigationStatic": {"walkable": false}}},
      {"name": "Ground", "scale": [40, 1, 40],
       "components": {"MeshRenderer": {"mesh": "Plane"}, "NavigationStatic": {}}},
      {"name": "Wall", "position": [0, 1, 0], "scale": [10, 2, 1],
       "components": {"MeshRenderer": {"mesh": "Box"}, "NavigationStatic": {"walkable": false}}},
      {"name": "Island", "position": [30, 0, 0], "scale": [6, 1, 6],
       "components": {"MeshRenderer": {"mesh": "Plane"}, "NavigationStatic": {}}},
      {"name": "Drum", "position": [12, 0.25, -12], "scale": [4, 0.5, 4],
       "components": {"MeshRenderer": {"mesh": "Cylinder"}, "NavigationStatic": {}}},
      {"name": "Mat", "position": [-12, 0.01, -12], "scale": [3, 1, 3],
       "components": {"MeshRenderer": {"mesh": "Plane"}, "NavigationStatic": {"walkable": false}}},
      {"name": "Pillars", "position": [-12, 0, 12],
       "components": {"NavigationStatic": {"walkable": false, "includeChildren": true}},
       "children": [{"name": "Pillar", "position": [0, 1, 0], "scale": [2, 2, 2],
                     "components": {"MeshRenderer": {"mesh": "Cylinder"}}}]},
      {"name": "Walker", "position": [0, 0, -8], "rotation": [0, 180, 0], "persistent": )" +
           std::string(persistent ? "true" : "false") + R"(, "components": {"NavMeshAgent": )" + walker +
           R"(}}
    ]})";
}

// The comparisons are strict, so a point exactly on a wall face does not count as inside.
bool insideWall(const vec3& p) {
    return std::abs(p.x) < 5.f && std::abs(p.z) < 0.5f;
}

// Leaves height out, so a mesh surface slightly above or below the geometry does not disturb the
// distance checks.
float flatDistance(const vec3& a, const vec3& b) {
    return glm::length(vec2(a.x - b.x, a.z - b.z));
}

// Builds a world with a scene manager and a navigation system. The world owns both systems;
// `scenes` and `nav` are borrowed pointers that stay usable while `world` holds them.
struct NavScene : ::testing::Test {
    World world;
    SceneManager* scenes = nullptr;
    NavigationSystem* nav = nullptr;

    // The raw pointers are taken before std::move, because the unique_ptr is empty once the world
    // has taken the system over.
    void SetUp() override {
        ProjectSettings project;
        project.scenes = {{"arena", "arena.json"}, {"yard", "yard.json"}};
        auto sm = std::make_unique<SceneManager>(world, project);
        scenes = sm.get();
        world.addSystem(std::move(sm));
        auto ns = std::make_unique<NavigationSystem>();
        nav = ns.get();
        world.addSystem(std::move(ns));
    }
    // Returns an empty string on success and the error text otherwise, so tests compare with ""
    // and a failure prints its reason. Parse errors get their own prefix to tell them from errors
    // in building the scene. Index 0 loads as the arena, other values as the yard.
    std::string load(const std::string& text, int index = 0) {
        auto parsed = parseJsonText(text, "scene");
        if (!parsed.value) return "parse: " + parsed.error;
        return scenes->loadDocument(*parsed.value, index == 0 ? "arena.json" : "yard.json", index);
    }
    // Gives null both for an unknown path and for an entity without the component, so callers
    // assert on the result before using it.
    NavMeshAgent* agent(const char* path) const {
        Entity* e = world.findByPath(path);
        return e ? e->getComponent<NavMeshAgent>() : nullptr;
    }
    vec3 at(const NavMeshAgent& a) const { return a.entity().transform().position(); }
    /// Runs frames until the entity is within 0.2 m of `target` or `seconds` pass.
    bool walkTo(NavMeshAgent& a, const vec3& target, float seconds) {
        // The distance is checked after the frame, so at least one frame runs even when the entity
        // already stands at the target.
        for (int i = 0; i < int(seconds / kDt); ++i) {
            world.frame(kDt);
            if (flatDistance(at(a), target) < 0.2f) return true;
        }
        return false;
    }
};

TEST_F(NavScene, AgentWalksAroundTheWallAndItsEntityFollows) {
    ASSERT_EQ(load(arena()), "");
    NavMeshAgent* a = agent("Walker");
    ASSERT_TRUE(a && a->isOnNavMesh());
    EXPECT_NEAR(at(*a).y, 0.f, 0.2f);

    // Setting a destination only records the request. Until the next world frame there is no path,
    // and the remaining distance is infinite rather than zero, so it cannot be mistaken for having
    // arrived.
    ASSERT_TRUE(a->setDestination(kNorth));
    EXPECT_TRUE(a->pathPending());
    EXPECT_FALSE(a->hasPath());
    EXPECT_TRUE(std::isinf(a->remainingDistance()));
    world.frame(kDt);
    EXPECT_FALSE(a->pathPending());
    ASSERT_TRUE(a->hasPath());
    // Even touching the bare wall corners at x 5, the detour is 9.01 m to the first corner, 1 m
    // along the end and 9.01 m on, about 19 m. That is why a bound of 18 tells it from the 16 m
    // straight line.
    EXPECT_EQ(a->pathStatus(), NavPathStatus::Complete);
    // Around an end of the wall is well over the 16 m straight line.
    EXPECT_GT(a->remainingDistance(), 18.f);
    EXPECT_EQ(a->destination(), kNorth);

    // Up to 450 frames, or 15 s. The wall is checked in each frame, since a shortcut through it
    // would not show in the final position.
    bool arrived = false, faced = false;
    for (int i = 0; i < 15 * 30 && !arrived; ++i) {
        world.frame(kDt);
        const vec3 p = at(*a);
        ASSERT_FALSE(insideWall(p)) << "frame " << i << " at x " << p.x << " z " << p.z;
        ASSERT_LT(glm::distance(p, a->nextPosition()), 1e-4f) << "frame " << i;
        vec3 v = a->velocity();
        v.y = 0.f;
        // The walker starts facing away from its goal, so the first second is left for turning.
        // Speeds under 1 m/s are skipped because the direction of a tiny velocity means little and
        // a zero one cannot be normalised. A dot product above 0.95 is within about 18 degrees;
        // one such frame is enough.
        if (i > 30 && glm::length(v) > 1.f)
            faced = faced || glm::dot(a->entity().transform().forward(), glm::normalize(v)) > 0.95f;
        arrived = flatDistance(p, kNorth) < 0.2f;
    }
    EXPECT_TRUE(arrived);
    EXPECT_TRUE(faced) << "the entity never turned toward its velocity";
    EXPECT_LT(a->remainingDistance(), 0.3f);

    // A warp moves the entity at once, without a frame in between, and drops the path that was
    // being followed.
    ASSERT_TRUE(a->warp(kSouth));
    EXPECT_LT(flatDistance(at(*a), kSouth), 0.05f);
    EXPECT_FALSE(a->hasPath());
}

// The transform is written directly, without warp(). The next frame must take the new position
// over instead of pulling the entity back, and the destination must survive the jump.
TEST_F(NavScene, EntityMovedByCodeTakesItsAgentAlong) {
    ASSERT_EQ(load(arena()), "");
    NavMeshAgent* a = agent("Walker");
    ASSERT_TRUE(a && a->setDestination(kNorth));
    for (int i = 0; i < 10; ++i)
        world.frame(kDt);
    const vec3 moved{12.f, 0.f, -4.f};
    a->entity().transform().setPosition(moved);
    world.frame(kDt);
    // The tolerance leaves room for a step in the same frame: 4 m/s for 1/30 s is about 0.13 m.
    EXPECT_LT(flatDistance(at(*a), moved), 0.5f);
    EXPECT_TRUE(a->hasPath() || a->pathPending());
    EXPECT_EQ(a->destination(), kNorth);
    EXPECT_TRUE(walkTo(*a, kNorth, 15.f));
}

// A target near the mesh that cannot be reached is accepted and gives a partial path; one with no
// mesh nearby is refused and leaves no path at all.
TEST_F(NavScene, DestinationsOutOfReachArePartialOrRefused) {
    struct Case {
        const char* what;
        vec3 target;
        bool taken;
        NavPathStatus status;
    } cases[] = {
        {"on the island beyond the edge", {30.f, 0.f, 0.f}, true, NavPathStatus::Partial},
        {"inside the wall", {0.f, 0.f, 0.f}, true, NavPathStatus::Partial},
        {"far from any mesh", {200.f, 0.f, 200.f}, false, NavPathStatus::Invalid},
    };
    ASSERT_EQ(load(arena()), "");
    NavMeshAgent* a = agent("Walker");
    ASSERT_TRUE(a);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Warping back drops the previous case's path, so the refused target cannot pass or fail
        // on a path left over from the one before.
        a->warp(kSouth);
        EXPECT_EQ(a->setDestination(c.target), c.taken);
        world.frame(kDt);
        EXPECT_EQ(a->pathStatus(), c.status);
        EXPECT_EQ(a->hasPath(), c.taken);
        EXPECT_FALSE(a->pathPending());
    }
}

// The drum case starts 0.1 m above the top and 0.6 m above the ground, so 0.3 m reaches just the
// top. The point (21, 21) is 1.41 m from the bare ground corner; once the agent radius trims more
// than about 0.41 m off both edges, the mesh corner is over 2 m away although the offset along x
// or z alone is still under 2.
TEST_F(NavScene, SamplePositionFindsTheMeshWithinTheDistanceOnly) {
    struct Case {
        const char* what;
        vec3 from;
        float distance;
        bool found;
        vec3 expected; // when found
    } cases[] = {
        {"above open ground", {3.f, 1.5f, -6.f}, 2.f, true, {3.f, 0.f, -6.f}},
        {"on the island", {30.f, 0.f, 0.f}, 1.f, true, {30.f, 0.f, 0.f}},
        {"on the drum's walkable top", {12.f, 0.6f, -12.f}, 0.3f, true, {12.f, 0.5f, -12.f}},
        {"too high above the ground", {3.f, 5.f, -6.f}, 2.f, false, {}},
        {"far from any mesh", {200.f, 0.f, 200.f}, 2.f, false, {}},
        {"in the search box but beyond the distance", {21.f, 0.f, 21.f}, 2.f, false, {}},
        {"on top of the tall block", {12.f, 3.f, 12.f}, 0.5f, false, {}},
    };
    ASSERT_EQ(load(arena()), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavPoint p = NavigationSystem::samplePosition(world, c.from, c.distance);
        EXPECT_EQ(p.found, c.found);
        // Compares points when both sides agree there is one, as the cases expecting nothing carry
        // an empty point.
        if (p.found && c.found) EXPECT_LT(glm::distance(p.point, c.expected), 0.15f);
    }
}

// Samples from the middle of an obstacle, so the nearest mesh lies beyond its closest side. For
// the wall that is 0.5 + 0.4 = 0.9 m, for the block 2 + 0.4 = 2.4 m. The mat shows that marked
// geometry cuts the mesh even without height.
TEST_F(NavScene, ObstaclesAreCutOutWithTheAgentRadiusAroundThem) {
    struct Case {
        const char* what;
        vec3 centre;
        float clear; // half the obstacle's narrowest width, plus most of the agent radius
    } cases[] = {
        {"the wall", {0.f, 0.f, 0.f}, 0.5f + 0.4f},
        {"the flat no-go mat", {-12.f, 0.f, -12.f}, 1.5f + 0.4f},
        {"the tall block", {12.f, 0.f, 12.f}, 2.f + 0.4f},
        {"the pillar marked by its parent", {-12.f, 0.f, 12.f}, 1.f + 0.4f},
    };
    ASSERT_EQ(load(arena()), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavPoint p = NavigationSystem::samplePosition(world, c.centre, 5.f);
        ASSERT_TRUE(p.found);
        EXPECT_GE(flatDistance(p.point, c.centre), c.clear);
        // Rules out a hit on top of an obstacle: the point has to be on the ground beside it.
        EXPECT_LT(p.point.y, 0.2f);
    }
}

// Disabling the component and deactivating the entity must behave alike. The lambdas capture
// nothing, which lets them convert to the plain function pointer in the table.
TEST_F(NavScene, AgentOutOfTheCrowdStaysAndResumesWhenBack) {
    struct Case {
        const char* what;
        void (*set)(NavMeshAgent&, bool);
    } cases[] = {
        {"component disabled", [](NavMeshAgent& a, bool on) { a.setEnabled(on); }},
        {"entity deactivated", [](NavMeshAgent& a, bool on) { a.entity().setActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(load(arena()), "");
        NavMeshAgent* a = agent("Walker");
        ASSERT_TRUE(a);
        ASSERT_TRUE(a->setDestination(kNorth));
        for (int i = 0; i < 20; ++i)
            world.frame(kDt);
        const vec3 stoppedAt = at(*a);
        EXPECT_GT(flatDistance(stoppedAt, kSouth), 0.5f);

        // Leaving the crowd takes effect inside the call: the checks below run before another
        // frame. The path is reported as gone, yet the destination is remembered.
        c.set(*a, false);
        EXPECT_FALSE(a->isOnNavMesh());
        EXPECT_EQ(nav->crowd()->agentCount(), 0);
        EXPECT_FALSE(a->hasPath());
        EXPECT_EQ(a->pathStatus(), NavPathStatus::Invalid);
        for (int i = 0; i < 20; ++i)
            world.frame(kDt);
        // Exact equality is meant here, since nothing should write the position while the agent is
        // out.
        EXPECT_EQ(at(*a), stoppedAt);

        c.set(*a, true);
        EXPECT_TRUE(a->isOnNavMesh());
        // No new setDestination() is given, so arriving proves that the agent took up its old goal
        // by itself.
        EXPECT_TRUE(walkTo(*a, kNorth, 15.f));

        world.destroy(&a->entity());
        world.frame(kDt);
        EXPECT_EQ(nav->crowd()->agentCount(), 0);
    }
}

// The agent still walks in the crowd, visible through nextPosition() and velocity(), while the
// transform is left to other code. The transform is compared exactly because even a rewrite with
// rounding would count as touching it.
TEST_F(NavScene, WithoutUpdatePositionOrRotationTheEntityStaysPut) {
    ASSERT_EQ(load(arena("{}", R"({"speed": 4, "updatePosition": false, "updateRotation": false})")), "");
    NavMeshAgent* a = agent("Walker");
    ASSERT_TRUE(a && a->isOnNavMesh());
    Transform& t = a->entity().transform();
    const vec3 start = t.position();
    const quat facing = t.rotation();
    ASSERT_TRUE(a->setDestination(kNorth));
    for (int i = 0; i < 30; ++i)
        world.frame(kDt);
    EXPECT_EQ(t.position(), start);
    EXPECT_EQ(t.rotation(), facing);
    EXPECT_GT(flatDistance(a->nextPosition(), start), 1.f);
    EXPECT_GT(glm::length(a->velocity()), 0.5f);

    // By now agent and entity are over 1 m apart. Switching the update back on closes that gap
    // within one frame, with the entity going to the agent.
    a->setUpdatePosition(true);
    world.frame(kDt);
    EXPECT_LT(glm::distance(t.position(), a->nextPosition()), 1e-4f);
}

// One bad field must not cost the valid ones beside it: agentHeight 1.8 applies in the first four
// cases. In the last, navigation is not an object, so nothing can be read and the height stays 2.
TEST_F(NavScene, BadNavigationSettingsAreReportedByFieldAndDefaultsKept) {
    struct Case {
        const char* settings;
        const char* named;
        float agentHeight; // the valid field next to the bad one still applies
    } cases[] = {
        {R"({"navigation": {"agentRadius": "wide", "agentHeight": 1.8}})", "navigation.agentRadius", 1.8f},
        {R"({"navigation": {"cellSize": -1, "agentHeight": 1.8}})", "navigation.cellSize", 1.8f},
        {R"({"navigation": {"maxSlope": 95, "agentHeight": 1.8}})", "navigation.maxSlope", 1.8f},
        {R"({"navigation": {"agentRadious": 1, "agentHeight": 1.8}})", "navigation.agentRadious", 1.8f},
        {R"({"navigation": 3})", "settings field navigation must be an object", 2.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // The capture has to exist before the load, which is when the settings are read and
        // reported.
        LogCapture log;
        ASSERT_EQ(load(arena(c.settings)), "");
        EXPECT_EQ(log.count(c.named), 1);
        // Comparing the whole settings object also catches a rejected value that was logged but
        // stored anyway.
        NavBuildSettings expected;
        expected.agentHeight = c.agentHeight;
        EXPECT_EQ(nav->settings(), expected);
        EXPECT_TRUE(nav->mesh().valid());
        EXPECT_TRUE(agent("Walker")->isOnNavMesh());
    }
}

TEST_F(NavScene, BakedMeshIsKeptInTheCacheFolderUnderTheAppsDirectory) {
    namespace fs = std::filesystem;
    testsupport::TempDir tmp{"triform-navscene"};
    const fs::path root = tmp.path / "app"; // the cache folder is made below it
    nav->setCacheRoot(root);
    EXPECT_EQ(nav->cacheDirectory(), root / "cache" / "nav");
    NavMesh::clearMemoryCache(); // a fresh bake, not a hit from an earlier test
    ASSERT_EQ(load(arena()), "");
    EXPECT_TRUE(nav->mesh().valid());
    int files = 0;
    for (const auto& entry : fs::directory_iterator(root / "cache" / "nav"))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
    // The cache directory is static state of NavMesh and outlives this fixture, so it is reset to
    // keep later tests away from this temporary folder.
    NavMesh::setCacheDirectory({});
}

// Without a mesh, agents refuse destinations and warps and stay where they are, but the scene
// itself still loads.
TEST_F(NavScene, SceneWithoutGeometryLogsOnceAndItsAgentsReportInvalid) {
    LogCapture log;
    ASSERT_EQ(load(R"({"entities": [
      {"name": "A", "position": [0, 0, 0], "components": {"NavMeshAgent": {}}},
      {"name": "B", "position": [3, 0, 0], "components": {"NavMeshAgent": {}}}]})"),
              "");
    EXPECT_FALSE(nav->mesh().valid());
    for (const char* name : {"A", "B"}) {
        SCOPED_TRACE(name);
        NavMeshAgent* a = agent(name);
        ASSERT_TRUE(a);
        EXPECT_FALSE(a->isOnNavMesh());
        EXPECT_FALSE(a->setDestination(vec3(5.f, 0.f, 5.f)));
        EXPECT_FALSE(a->pathPending());
        EXPECT_FALSE(a->hasPath());
        EXPECT_EQ(a->pathStatus(), NavPathStatus::Invalid);
        EXPECT_FALSE(a->warp(vec3(1.f, 0.f, 1.f)));
    }
    const vec3 before = agent("B")->entity().transform().position();
    for (int i = 0; i < 10; ++i)
        world.frame(kDt);
    EXPECT_EQ(agent("B")->entity().transform().position(), before);
    EXPECT_FALSE(NavigationSystem::samplePosition(world, vec3(0.f), 5.f).found);
    // Checked last, after two agents, refused calls and ten frames: the message must not repeat
    // per agent or per frame. The second check makes sure no other warning or error was logged
    // beside it.
    EXPECT_EQ(log.count("has no navigation mesh"), 1);
    EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 1);
}

// The walker survives the change of scene with its destination but needs a new path, since the old
// one belongs to the arena's mesh.
TEST_F(NavScene, PersistentAgentCarriesOnOverTheNextScenesMesh) {
    ASSERT_EQ(load(arena("{}", R"({"speed": 4})", true)), "");
    NavMeshAgent* a = agent("Walker");
    ASSERT_TRUE(a && a->setDestination(kNorth));
    for (int i = 0; i < 10; ++i)
        world.frame(kDt);

    // An open yard: the way north is straight now.
    ASSERT_EQ(load(R"({"entities": [{"name": "Yard", "scale": [30, 1, 30],
                   "components": {"MeshRenderer": {"mesh": "Plane"}, "NavigationStatic": {}}}]})",
                   1),
              "");
    // The same pointer means the component was kept, not built again from the document.
    ASSERT_EQ(agent("Walker"), a);
    ASSERT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->pathPending());
    world.frame(kDt);
    EXPECT_EQ(a->pathStatus(), NavPathStatus::Complete);
    // Route and straight line may differ by 0.1 m at most, which a path still bending around the
    // old wall would exceed.
    EXPECT_LT(a->remainingDistance(), flatDistance(at(*a), kNorth) + 0.1f);
    EXPECT_TRUE(walkTo(*a, kNorth, 10.f));
}

} // namespace
} // namespace tf
