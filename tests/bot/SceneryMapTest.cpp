// The bot's ground map: what blocks the way, how tall it stands, and routes round it.
#include "bot/SceneryMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace tf {
namespace {

SeenSolid box(vec3 min, vec3 max, bool round = false) {
    return {min, max, round};
}

TEST(SceneryMap, ARouteGoesRoundAWallAndEveryLegOfItIsOpen) {
    // At the world's origin, and in a district far from it once the map is cleared round it.
    for (vec2 centre : {vec2(0, 0), vec2(300, 300)}) {
        SCOPED_TRACE(std::to_string(centre.x) + ", " + std::to_string(centre.y));
        SceneryMap map;
        map.clear(centre);
        const vec3 c(centre.x, 0, centre.y);
        map.add({box(c + vec3(-10, 0, 4), c + vec3(10, 3, 5))}); // a wall across the way north
        vec2 from = centre, to = centre + vec2(0, 10);
        EXPECT_FALSE(map.clearLine(from, to));
        EXPECT_TRUE(map.blocked(centre + vec2(0, 4.5f)));
        std::vector<vec2> route = map.route(from, to);
        ASSERT_FALSE(route.empty());
        EXPECT_GT(std::abs(route.front().x - centre.x), 10); // round an end of the wall, not through it
        vec2 at = from;
        for (vec2 p : route) {
            EXPECT_TRUE(map.clearLine(at, p)) << p.x << " " << p.y;
            at = p;
        }
        EXPECT_EQ(route.back(), to);
    }
}

TEST(SceneryMap, OnlyWhatStandsOnTheGroundBlocksAndRoundThingsFillTheirEllipse) {
    SceneryMap map;
    map.add({box({-10, 0, -10}, {10, 6, 10}, true), box({20, 4, 20}, {24, 6, 24}), box({40, 0, 40}, {41, 0.3f, 41})});
    EXPECT_TRUE(map.blocked({0, 0}));
    EXPECT_TRUE(map.blocked({0, 10.5f}));    // the clearance round it
    EXPECT_FALSE(map.blocked({9.8f, 9.8f})); // the box's corner, outside the round hill
    EXPECT_FLOAT_EQ(map.top({0, 0}), 6);
    EXPECT_FALSE(map.blocked({22, 22})); // a roof overhead: walk under it
    EXPECT_FLOAT_EQ(map.top({22, 22}), 6);
    EXPECT_FALSE(map.blocked({40.5f, 40.5f})); // a kerb: step over it
    EXPECT_FLOAT_EQ(map.highestAlong({-30, 22}, {30, 22}, 1), 6);
    EXPECT_FLOAT_EQ(map.highestAlong({-30, 30}, {30, 30}, 1), 0);
}

TEST(SceneryMap, TheHighestAlongAWayFollowsWhatIsAddedLaterAndTheMapsEdge) {
    SceneryMap map; // 360 m across round the origin: its edge at +-180
    map.add({box({9.5f, 0, -0.5f}, {10.5f, 12, 0.5f})}); // a mast 10 m east
    struct Ask {
        const char* what;
        vec2 a, b;
        float radius, high;
    };
    const Ask before[] = {
        {"a spot within reach", {5, 0}, {5, 0}, 5, 12},
        {"a spot out of reach", {3, 0}, {3, 0}, 5, 0},
        {"a way passing by", {0, -20}, {20, 20}, 3, 12},
        {"a way passing wide", {0, -20}, {0, 20}, 3, 0},
    };
    for (const Ask& k : before) EXPECT_FLOAT_EQ(map.highestAlong(k.a, k.b, k.radius), k.high) << k.what;
    // Seen after the first asks: a taller mast beside the first, and one at the map's edge.
    map.add({box({12.5f, 0, -0.5f}, {13.5f, 20, 0.5f}), box({178.5f, 0, -0.5f}, {179.5f, 9, 0.5f})});
    const Ask after[] = {
        {"the taller one now reached", {5, 0}, {5, 0}, 8, 20},
        {"only the first within reach", {5, 0}, {5, 0}, 5, 12},
        {"the edge's, from inside", {175, 0}, {175, 0}, 5, 9},
        {"the edge's, from past the edge", {183, 0}, {183, 0}, 5, 9},
        {"nothing, far past the edge", {190, 0}, {190, 0}, 5, 0},
        {"a wide reach, looked at cell by cell", {-10, 0}, {-10, 0}, 24, 20},
    };
    for (const Ask& k : after) EXPECT_FLOAT_EQ(map.highestAlong(k.a, k.b, k.radius), k.high) << k.what;
}

TEST(SceneryMap, TheHighestRoundASpotIsTheHighestOfEveryCellWithinReach) {
    // Scattered posts of many heights, some over the map's edge, seen in two batches (the
    // second after the reaches are kept); each answer against a look at every cell round it.
    SceneryMap map;
    uint32_t seed = 7;
    auto next = [&](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
    };
    auto scatter = [&](int n) {
        std::vector<SeenSolid> posts;
        for (int i = 0; i < n; ++i) {
            vec3 at(next(-190, 190), 0, next(-190, 190));
            float size = next(0.5f, 6), height = next(0.5f, 30);
            posts.push_back(box(at, at + vec3(size, height, size)));
        }
        map.add(posts);
    };
    auto cellByCell = [&](vec2 p, int reach) {
        float high = 0;
        for (int dz = -reach; dz <= reach; ++dz)
            for (int dx = -reach; dx <= reach; ++dx) {
                vec2 q = p + vec2(float(dx), float(dz)) * SceneryMap::kCell;
                if (std::abs(q.x) < 180 && std::abs(q.y) < 180) high = std::max(high, map.top(q));
            }
        return high;
    };
    auto check = [&](const char* when) {
        for (int reach : {0, 1, 2, 7, 16})
            for (int i = 0; i < 60; ++i) {
                vec2 p(std::floor(next(-182, 182)) + 0.5f, std::floor(next(-182, 182)) + 0.5f);
                ASSERT_FLOAT_EQ(map.highestAlong(p, p, float(reach)), cellByCell(p, reach))
                    << when << ", reach " << reach << " at " << p.x << ", " << p.y;
            }
    };
    scatter(80);
    check("first batch");
    scatter(80);
    check("second batch");
}

TEST(SceneryMap, FloorsAreWalkedOnAndThePlayAreaIsTheSmallestWideFloorUnderfoot) {
    SceneryMap map;
    map.clear({0, -80});
    SeenSolid outskirts{{-400, 0, -400}, {400, 0, 400}, false, true};
    SeenSolid ground{{-110, 0, -120}, {110, 0, 80}, false, true};
    SeenSolid yard{{20, 0, -100}, {50, 0, -70}, false, true}; // too small to play on
    map.add({outskirts, ground, yard});
    EXPECT_FALSE(map.blocked({0, -80}));
    EXPECT_TRUE(map.clearLine({0, -80}, {0, 60}));
    vec2 lo, hi;
    ASSERT_TRUE(map.playArea({30, -80}, lo, hi));
    EXPECT_EQ(lo, vec2(-110, -120));
    EXPECT_EQ(hi, vec2(110, 80));
    ASSERT_TRUE(map.playArea({200, 0}, lo, hi)); // out beyond the ground
    EXPECT_EQ(hi, vec2(400, 400));
    EXPECT_FALSE(SceneryMap().playArea({0, 0}, lo, hi));
}

TEST(SceneryMap, KeptWithinThePlayAreaARouteGoesRoundAWallInsideItNotOutsideIt) {
    SceneryMap map;
    // A wall across the area from its west edge nearly to its east edge; the short way round
    // its west end would leave the area.
    map.add({box({-62, 0, 9}, {40, 4, 11})});
    map.keepWithin({-50, -50}, {50, 50});
    EXPECT_TRUE(map.blocked({-55, 0}));
    EXPECT_FALSE(map.blocked({-45, 0}));
    std::vector<vec2> route = map.route({-40, 0}, {-40, 20});
    ASSERT_FALSE(route.empty());
    EXPECT_EQ(route.back(), vec2(-40, 20));
    for (vec2 p : route) EXPECT_TRUE(p.x > -50 && p.x < 50) << p.x << " " << p.y;
}

TEST(SceneryMap, AGoalInsideSomethingIsApproachedAsNearAsTheWayAllows) {
    SceneryMap map;
    map.add({box({-3, 0, 7}, {3, 3, 13})});
    std::vector<vec2> route = map.route({0, 0}, {0, 10});
    ASSERT_FALSE(route.empty());
    EXPECT_FALSE(map.blocked(route.back()));
    EXPECT_LT(glm::length(route.back() - vec2(0, 10)), 6);
}

TEST(SceneryMap, ASearchLeavesNothingBehindForTheNext) {
    // The search keeps its memory from route to route: a route asked again, after others
    // through other ground, is the same route.
    SceneryMap map;
    map.add({box({-10, 0, 4}, {10, 3, 5}), box({20, 0, -30}, {22, 3, 30})});
    std::vector<vec2> first = map.route({0, 0}, {0, 10});
    std::vector<vec2> other;
    map.route({30, 0}, {10, 0}, other);
    map.route({-5, 8}, {40, 40}, other);
    EXPECT_EQ(map.route({0, 0}, {0, 10}), first);
}

TEST(SceneryMap, AMoverRightBesideAWallStillFindsTheWayRound) {
    // Standing in the clearance round a long wall, with the goal beyond it: the route steps out
    // of the clearance and goes round the wall's end, never through it.
    SceneryMap map;
    map.add({box({-20, 0, 4}, {20, 3, 6})});
    std::vector<vec2> route = map.route({0, 3.2f}, {0, 12});
    ASSERT_FALSE(route.empty());
    EXPECT_EQ(route.back(), vec2(0, 12));
    for (vec2 p : route) EXPECT_FALSE(p.y > 4.0f && p.y < 6.0f && std::abs(p.x) < 20) << p.x << " " << p.y;
}

} // namespace
} // namespace tf
