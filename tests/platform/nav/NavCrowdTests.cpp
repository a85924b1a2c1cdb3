/*
 * Runs NavCrowd on the shared test arena and checks how agents plan, walk, stop and get removed. A
 * request goes in through setDestination, later update calls plan the path and move the agent, and
 * the tests read position, velocity, path state and remaining distance after the updates. Time
 * advances in fixed steps of kDt, so the loop counts below stand for seconds: 45 updates are 1.5
 * s.
 */
#include "platform/core/Log.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tf {
namespace {

using namespace navtest;

constexpr float kDt = 1.f / 30.f;
// Both lie at x = 0 on opposite sides of the wall around the origin, so the straight line between
// them is blocked and the path has to bend.
const vec3 kSouth{0.f, 0.f, -8.f}, kNorth{0.f, 0.f, 8.f};

// Leaves out y, because the mesh surface may sit a little above or below the floor height the
// tests ask for.
float flatDistance(const vec3& a, const vec3& b) {
    return glm::length(vec2(a.x - b.x, a.z - b.z));
}

// Updates until the agent arrives or `seconds` pass; returns whether it arrived.
bool runUntilArrived(NavCrowd& crowd, NavAgentId id, float seconds) {
    for (int i = 0; i < int(seconds / kDt); ++i) {
        crowd.update(kDt);
        if (crowd.arrived(id)) return true;
    }
    return false;
}

TEST(NavCrowd, AgentWalksAroundTheWallReportingPathStatesOnTheWay) {
    NavCrowd crowd(arena());
    NavAgentId id = crowd.add(kSouth);
    ASSERT_TRUE(id);
    ASSERT_TRUE(crowd.setDestination(id, kNorth));
    // setDestination just files the request; planning happens in update. Until then the remaining
    // distance is infinity, so a test such as remaining < 1 cannot pass before there is a path.
    EXPECT_TRUE(crowd.pathPending(id));
    EXPECT_FALSE(crowd.hasPath(id));
    EXPECT_EQ(crowd.remainingDistance(id), std::numeric_limits<float>::infinity());
    EXPECT_FALSE(crowd.arrived(id));

    bool sawPlanned = false, arrived = false;
    float firstRemaining = 0.f;
    for (int i = 0; i < 30 * 30 && !arrived; ++i) {
        crowd.update(kDt);
        ASSERT_FALSE(insideWall(crowd.position(id))) << "tick " << i << " at x " << crowd.position(id).x;
        // True once, in the first tick with a finished plan, so firstRemaining holds the length
        // before the agent has walked far.
        if (!crowd.pathPending(id) && !sawPlanned) {
            sawPlanned = true;
            EXPECT_TRUE(crowd.hasPath(id));
            EXPECT_EQ(crowd.pathStatus(id), NavPathStatus::Complete);
            firstRemaining = crowd.remainingDistance(id);
        }
        if (sawPlanned && !crowd.arrived(id)) {
            EXPECT_TRUE(crowd.hasPath(id));
            EXPECT_EQ(crowd.pathStatus(id), NavPathStatus::Complete);
        }
        arrived = crowd.arrived(id);
    }
    ASSERT_TRUE(sawPlanned);
    ASSERT_TRUE(arrived);
    // Around the wall end is well over the 16 m straight line.
    EXPECT_GT(firstRemaining, 2.f * std::sqrt(5.5f * 5.5f + 8.f * 8.f) - 1.f);
    EXPECT_LT(flatDistance(crowd.position(id), kNorth), 0.1f);
    EXPECT_LE(crowd.remainingDistance(id), 0.1f);
}

TEST(NavCrowd, DestinationsOutOfReachGivePartialOrInvalid) {
    struct Case {
        const char* name;
        vec3 target;
        bool accepted;
        NavPathStatus status;
    };
    // Island, block top and wall interior are near some mesh, so the request is accepted and ends
    // Partial; kFarAway is near none and is refused in the call itself, with no plan pending.
    const Case cases[] = {
        {"island", kIsland, true, NavPathStatus::Partial},
        {"top of the tall block", kBlockTop, true, NavPathStatus::Partial},
        {"inside the wall", vec3(0.f, 1.f, 0.f), true, NavPathStatus::Partial},
        {"far off any mesh", kFarAway, false, NavPathStatus::Invalid},
    };
    for (const Case& c : cases) {
        NavCrowd crowd(arena());
        NavAgentId id = crowd.add(vec3(-10.f, 0.f, -10.f));
        ASSERT_TRUE(id);
        EXPECT_EQ(crowd.setDestination(id, c.target), c.accepted) << c.name;
        EXPECT_EQ(crowd.pathPending(id), c.accepted) << c.name;
        for (int i = 0; i < 10 && crowd.pathPending(id); ++i)
            crowd.update(kDt);
        EXPECT_FALSE(crowd.pathPending(id)) << c.name;
        EXPECT_EQ(crowd.pathStatus(id), c.status) << c.name;
        EXPECT_EQ(crowd.hasPath(id), c.accepted) << c.name;
        if (c.accepted) {
            // It walks to the nearest reachable point and stops there.
            EXPECT_TRUE(runUntilArrived(crowd, id, 30.f)) << c.name;
            EXPECT_EQ(crowd.pathStatus(id), NavPathStatus::Partial) << c.name;
            // Near ground height, so the agent did not end up on the block it was sent to.
            EXPECT_LT(crowd.position(id).y, 0.5f) << c.name;
        } else {
            EXPECT_EQ(crowd.remainingDistance(id), std::numeric_limits<float>::infinity());
            EXPECT_FALSE(crowd.arrived(id));
        }
    }
}

TEST(NavCrowd, FailedDestinationDropsThePreviousPath) {
    NavCrowd crowd(arena());
    NavAgentId id = crowd.add(kSouth);
    crowd.setDestination(id, kNorth);
    for (int i = 0; i < 10; ++i)
        crowd.update(kDt);
    ASSERT_TRUE(crowd.hasPath(id));
    // A refused request still clears the old path; otherwise the agent would go on walking to
    // kNorth.
    EXPECT_FALSE(crowd.setDestination(id, kFarAway));
    EXPECT_FALSE(crowd.hasPath(id));
    EXPECT_EQ(crowd.pathStatus(id), NavPathStatus::Invalid);
    for (int i = 0; i < 60; ++i)
        crowd.update(kDt);
    EXPECT_LT(glm::length(crowd.velocity(id)), 0.01f) << "brakes to a halt";
}

TEST(NavCrowd, StopHaltsButKeepsThePathAndResumeFinishesIt) {
    NavCrowd crowd(arena());
    NavAgentId id = crowd.add(kSouth);
    crowd.setDestination(id, kNorth);
    for (int i = 0; i < 45; ++i)
        crowd.update(kDt);
    ASSERT_GT(glm::length(crowd.velocity(id)), 1.f);

    crowd.stop(id);
    EXPECT_TRUE(crowd.isStopped(id));
    // Checked with no update in between, so stop itself must zero the velocity. The tests for
    // resetPath and a refused destination allow 2 s for that.
    EXPECT_EQ(crowd.velocity(id), vec3(0.f));
    const vec3 held = crowd.position(id);
    const float remaining = crowd.remainingDistance(id);
    for (int i = 0; i < 60; ++i)
        crowd.update(kDt);
    EXPECT_LT(glm::distance(crowd.position(id), held), 1e-3f);
    EXPECT_LT(glm::length(crowd.velocity(id)), 1e-3f);
    EXPECT_TRUE(crowd.hasPath(id));
    EXPECT_EQ(crowd.pathStatus(id), NavPathStatus::Complete);
    EXPECT_NEAR(crowd.remainingDistance(id), remaining, 1e-3f);
    EXPECT_FALSE(crowd.arrived(id));

    crowd.resume(id);
    EXPECT_TRUE(runUntilArrived(crowd, id, 20.f));
}

TEST(NavCrowd, StoppingDistanceHaltsShortOfTheEnd) {
    NavCrowd crowd(arena());
    NavAgentParams p;
    p.stoppingDistance = 3.f;
    NavAgentId id = crowd.add(vec3(-15.f, 0.f, -10.f), p);
    crowd.setDestination(id, vec3(5.f, 0.f, -10.f));
    ASSERT_TRUE(runUntilArrived(crowd, id, 20.f));
    // Arrival means being within 3 m of the end; 3 s more let the agent settle. The lower bound of
    // 1.5 m then shows that it does not creep on to the target.
    for (int i = 0; i < 90; ++i)
        crowd.update(kDt);
    EXPECT_LT(glm::length(crowd.velocity(id)), 0.01f);
    EXPECT_LE(crowd.remainingDistance(id), 3.f);
    EXPECT_GT(crowd.remainingDistance(id), 1.5f);
    EXPECT_TRUE(crowd.arrived(id));
}

TEST(NavCrowd, WarpMovesOntoTheMeshAndDropsThePath) {
    NavCrowd crowd(arena());
    NavAgentId id = crowd.add(kSouth);
    crowd.setDestination(id, kNorth);
    for (int i = 0; i < 20; ++i)
        crowd.update(kDt);

    // The target is 1 m above the ground and is snapped down to the mesh.
    ASSERT_TRUE(crowd.warp(id, vec3(10.f, 1.f, -12.f)));
    EXPECT_LT(flatDistance(crowd.position(id), vec3(10.f, 0.f, -12.f)), 0.01f);
    EXPECT_LT(crowd.position(id).y, 0.3f);
    EXPECT_EQ(crowd.velocity(id), vec3(0.f));
    EXPECT_FALSE(crowd.hasPath(id));
    for (int i = 0; i < 30; ++i)
        crowd.update(kDt);
    EXPECT_LT(flatDistance(crowd.position(id), vec3(10.f, 0.f, -12.f)), 0.01f) << "stays put without a path";

    LogCapture log;
    EXPECT_FALSE(crowd.warp(id, kFarAway));
    EXPECT_TRUE(log.contains("no navigation mesh near"));
    // A failed warp leaves the agent where it was.
    EXPECT_LT(flatDistance(crowd.position(id), vec3(10.f, 0.f, -12.f)), 0.01f);

    // From the new place it plans afresh.
    ASSERT_TRUE(crowd.setDestination(id, vec3(10.f, 0.f, -2.f)));
    EXPECT_TRUE(runUntilArrived(crowd, id, 10.f));
}

TEST(NavCrowd, ResetPathBrakesToAHalt) {
    NavCrowd crowd(arena());
    NavAgentId id = crowd.add(kSouth);
    crowd.setDestination(id, kNorth);
    for (int i = 0; i < 45; ++i)
        crowd.update(kDt);
    crowd.resetPath(id);
    EXPECT_FALSE(crowd.hasPath(id));
    EXPECT_FALSE(crowd.pathPending(id));
    EXPECT_EQ(crowd.pathStatus(id), NavPathStatus::Invalid);
    for (int i = 0; i < 60; ++i)
        crowd.update(kDt);
    EXPECT_LT(glm::length(crowd.velocity(id)), 0.01f);
}

TEST(NavCrowd, HandlesOfRemovedAgentsReadAsGoneAndFailuresAreReported) {
    NavCrowd crowd(arena(), 2);
    NavAgentId a = crowd.add(kSouth);
    NavAgentId b = crowd.add(kNorth);
    ASSERT_TRUE(a && b);
    {
        LogCapture log;
        EXPECT_FALSE(crowd.add(vec3(-5.f, 0.f, -5.f)));
        EXPECT_TRUE(log.contains("crowd is full"));
        // The crowd is still full, yet the missing mesh is what gets reported.
        EXPECT_FALSE(crowd.add(kFarAway));
        EXPECT_TRUE(log.contains("no navigation mesh near"));
    }
    EXPECT_TRUE(crowd.remove(a));
    EXPECT_FALSE(crowd.remove(a));
    EXPECT_FALSE(crowd.contains(a));
    EXPECT_FALSE(crowd.setDestination(a, kNorth));
    EXPECT_FALSE(crowd.hasPath(a));
    EXPECT_EQ(crowd.pathStatus(a), NavPathStatus::Invalid);

    NavAgentId c = crowd.add(vec3(-5.f, 0.f, -5.f));
    ASSERT_TRUE(c);
    // The freed slot is used again, so the index alone does not identify an agent. The rest of the
    // handle must differ, or the old handle a would now reach c.
    EXPECT_EQ(c.index, a.index);
    EXPECT_NE(c, a);
    EXPECT_FALSE(crowd.contains(a));
    EXPECT_EQ(crowd.agentCount(), 2);

    NavCrowd empty{NavMesh()};
    EXPECT_FALSE(empty.valid());
    EXPECT_FALSE(empty.add(kSouth));
    empty.update(kDt);
}

TEST(NavCrowd, SameCallsGiveTheSamePositions) {
    // Returns the final positions of a full run with its own crowd; two runs must match exactly,
    // with no tolerance.
    auto simulate = [] {
        NavCrowd crowd(arena());
        std::vector<NavAgentId> ids;
        for (int i = 0; i < 10; ++i) {
            ids.push_back(crowd.add(vec3(-12.f + 2.5f * i, 0.f, -10.f)));
            crowd.setDestination(ids.back(), vec3(12.f - 2.5f * i, 0.f, 10.f));
        }
        std::vector<vec3> out;
        for (int t = 0; t < 300; ++t) {
            crowd.update(kDt);
            // A change of destination halfway puts a replan into the comparison too.
            if (t == 150) crowd.setDestination(ids[3], kSouth);
        }
        for (NavAgentId id : ids)
            out.push_back(crowd.position(id));
        return out;
    };
    std::vector<vec3> a = simulate(), b = simulate();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i], b[i]) << "agent " << i;
        EXPECT_FALSE(insideWall(a[i])) << "agent " << i;
    }
}

// Two tight groups walking through each other head on: packed close, each agent is in a crowd
// and steers more coarsely, yet every one gets through to the other group's place (near its
// spot: the spots are packed as tightly and the first there stand in the way) without
// walking into another.
TEST(NavCrowd, GroupsCrossingHeadOnAllGetThroughWithoutOverlapping) {
    NavCrowd crowd(arena());
    std::vector<NavAgentId> ids;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 10; ++i) {
            // Two rows of five; the front row ends up in the far row of the other side.
            const float west = side ? 1.f : -1.f, row = float(i / 5), z = -13.f + 1.6f * float(i % 5);
            // Side 0 starts at x = -10 and -11.6 and heads for 11.6 and 10, which are side 1's
            // starting columns; z stays the same, from -13 to -6.6, so the groups meet head on.
            ids.push_back(crowd.add(vec3(west * (10.f + 1.6f * row), 0.f, z)));
            ASSERT_TRUE(ids.back());
            crowd.setDestination(ids.back(), vec3(-west * (11.6f - 1.6f * row), 0.f, z));
        }
    float closest = std::numeric_limits<float>::infinity();
    for (int t = 0; t < int(30.f / kDt); ++t) {
        crowd.update(kDt);
        // All 190 pairs of the 20 agents, each tick, so that a brief overlap in the middle counts
        // as well.
        for (size_t a = 0; a < ids.size(); ++a)
            for (size_t b = a + 1; b < ids.size(); ++b)
                closest = std::min(closest, flatDistance(crowd.position(ids[a]), crowd.position(ids[b])));
    }
    for (NavAgentId id : ids)
        EXPECT_LT(flatDistance(crowd.position(id), crowd.destination(id)), 3.f)
            << "agent " << id.index << " at " << crowd.position(id).x << ", " << crowd.position(id).z;
    // Two such agents touch at 1 m between centres; the bound lets them press 0.2 m closer.
    EXPECT_GT(closest, 0.8f) << "agents of radius 0.5 keep apart";
}

TEST(NavCrowd, TurnHeadingTurnsTowardTheVelocityAtTheAngularSpeed) {
    struct Case {
        float current;
        vec3 velocity;
        float speed, dt, expected;
    };
    // Headings are degrees with 0 along +z and 90 along +x, and results are brought into 0 to 360.
    // Turning from 10 toward 270 the short way is 100 degrees left, of which 30 are allowed: 10 -
    // 30 = -20, reported as 340.
    const Case cases[] = {
        {0.f, {1, 0, 0}, 90.f, 0.5f, 45.f},    // limited by the angular speed
        {0.f, {1, 0, 0}, 360.f, 1.f, 90.f},    // reaches the velocity's heading
        {350.f, {0, 0, 1}, 30.f, 1.f, 0.f},    // the short way across 360
        {10.f, {-1, 0, 0}, 30.f, 1.f, 340.f},  // turning left
        {-90.f, {0, 0, 0}, 120.f, 1.f, 270.f}, // no velocity: unchanged, normalised
        {0.f, {0, 5, 0}, 120.f, 1.f, 0.f},     // straight up has no heading
        {90.f, {0, 0, -1}, 0.f, 1.f, 90.f},    // cannot turn
    };
    for (const Case& c : cases)
        EXPECT_NEAR(NavCrowd::turnHeading(c.current, c.velocity, c.speed, c.dt), c.expected, 1e-3f)
            << c.current << " toward (" << c.velocity.x << ", " << c.velocity.z << ")";
}

} // namespace
} // namespace tf
