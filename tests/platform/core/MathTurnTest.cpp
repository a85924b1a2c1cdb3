// Bounded turns of rotations and directions, and the angle between rotations: the edge cases
// every turret, launcher and missile relies on (zero inputs, opposite goals, overshoot).
#include "platform/core/Math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tf {
namespace {

// Checks turns limited to a number of degrees, for quaternions and for vectors, along with the
// angle measure, the look rotation and the ping-pong wave they sit beside. Most tests run a table
// of named cases through one function and compare within a small tolerance. The rotation turns are
// judged with angleBetween, which therefore has a test of its own with known angles. Rotations are
// built as turns about the y axis, given in degrees.
quat yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), vec3(0, 1, 0));
}

bool finite(const quat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

TEST(MathTurnTest, RotationTurnsStopAtTheGoalAndNeverOvershoot) {
    // Both angles are needed. A 30 degree turn from 0 towards 90 must leave 60; the same turn the
    // wrong way would also measure 30 from the start, but leave 120.
    struct Case {
        const char* what;
        quat from, to;
        float maxDegrees;
        float expectAngleFromStart; // degrees turned
        float expectAngleToGoal;    // degrees left
    };
    const quat zero(0, 0, 0, 0);
    // For the goal at 350 the short way is 10 degrees backwards, so a turn of 5 leaves 5. At 180
    // either direction is as short, and the expected 60 and 120 hold for both.
    const Case cases[] = {
        {"a partial turn", yaw(0), yaw(90), 30, 30, 60},
        {"a turn past the goal stops on it", yaw(0), yaw(20), 45, 20, 0},
        {"a turn of exactly the angle", yaw(10), yaw(40), 30, 30, 0},
        {"no turn allowed", yaw(0), yaw(90), 0, 0, 90},
        {"a negative turn counts as none", yaw(0), yaw(90), -15, 0, 90},
        {"the long way round is the short one", yaw(0), yaw(350), 5, 5, 5},
        {"opposite rotations", yaw(0), yaw(180), 60, 60, 120},
        {"a sign-flipped goal is the same rotation", yaw(30), -yaw(30), 1, 0, 0},
        {"a zero goal turns nothing", yaw(25), zero, 10, 0, 0},
        {"a zero start counts as no rotation", zero, yaw(90), 30, 30, 60},
    };
    for (const Case& c : cases) {
        const quat r = rotateTowards(c.from, c.to, c.maxDegrees);
        ASSERT_TRUE(finite(r)) << c.what;
        EXPECT_NEAR(glm::length(r), 1.0f, 1e-5f) << c.what;
        // A zero quaternion has no angle to measure from, so the identity (w comes first) stands
        // in as the start. A zero goal likewise has no remaining angle, and that check is skipped.
        const quat start = glm::dot(c.from, c.from) > 0 ? c.from : quat(1, 0, 0, 0);
        EXPECT_NEAR(angleBetween(start, r), c.expectAngleFromStart, 0.05f) << c.what;
        if (glm::dot(c.to, c.to) > 0) EXPECT_NEAR(angleBetween(r, c.to), c.expectAngleToGoal, 0.05f) << c.what;
    }
}

TEST(MathTurnTest, AngleBetweenRotations) {
    EXPECT_NEAR(angleBetween(yaw(0), yaw(90)), 90, 1e-3f);
    EXPECT_NEAR(angleBetween(yaw(0), yaw(270)), 90, 1e-2f) << "the shorter way";
    EXPECT_NEAR(angleBetween(yaw(0), yaw(180)), 180, 1e-2f);
    EXPECT_NEAR(angleBetween(yaw(45), -yaw(45)), 0, 1e-2f) << "q and -q are one rotation";
    EXPECT_EQ(angleBetween(quat(0, 0, 0, 0), yaw(90)), 0) << "a zero quaternion measures nothing";
    // Without normalizing, the dot product here would be 3 * 0.5 * cos(30°), about 1.3, which is
    // outside the range of acos.
    EXPECT_NEAR(angleBetween(yaw(0) * 3.0f, yaw(60) * 0.5f), 60, 1e-2f) << "lengths do not count";
}

TEST(MathTurnTest, DirectionTurnsKeepTheLengthAndTurnRoundOpposites) {
    struct Case {
        const char* what;
        vec3 from, to;
        float maxDegrees;
        vec3 expect;
    };
    const float s = std::sin(glm::radians(30.f)), c = std::cos(glm::radians(30.f));
    // The result keeps the start's length: (0, 0, 2) turned 30 degrees towards +x is (1, 0, 1.73).
    // The goal (5, 0, 5) is 45 degrees away, so a limit of 90 stops there with length 2. Opposite
    // vectors have a zero cross product and so define no axis; these rows pin down which one is
    // chosen.
    const Case cases[] = {
        {"a partial turn", {0, 0, 2}, {1, 0, 0}, 30, {2 * s, 0, 2 * c}},
        {"past the goal stops on it, at the start's length", {0, 0, 2}, {5, 0, 5}, 90,
         {std::sqrt(2.f), 0, std::sqrt(2.f)}},
        {"a zero goal keeps the start", {0, 0, 1}, {0, 0, 0}, 30, {0, 0, 1}},
        {"a zero start stays zero", {0, 0, 0}, {1, 0, 0}, 30, {0, 0, 0}},
        {"a negative turn counts as none", {0, 0, 1}, {1, 0, 0}, -10, {0, 0, 1}},
        {"opposite: about an axis at right angles to the vertical, over the top", {0, 0, 1}, {0, 0, -1}, 90,
         {0, 1, 0}},
        {"opposite along the vertical: about another axis", {0, 1, 0}, {0, -1, 0}, 90, {1, 0, 0}},
    };
    for (const Case& k : cases) {
        const vec3 r = rotateTowards(k.from, k.to, k.maxDegrees);
        EXPECT_NEAR(glm::length(r - k.expect), 0, 1e-4f)
            << k.what << ": (" << r.x << ", " << r.y << ", " << r.z << ")";
    }
}

TEST(MathTurnTest, LookingAlongAZeroDirectionKeepsTheRotation) {
    const quat current = yaw(40);
    // The comparison is exact: the fallback must come back unchanged, not recomputed.
    EXPECT_EQ(lookRotationOr(vec3(0), current), current);
    EXPECT_NEAR(angleBetween(lookRotationOr(vec3(1, 0, 0), current), yaw(90)), 0, 1e-3f);
}

// The wave repeats every two lengths, so 3.25 is the same as 1.25, which lies on the falling half
// and gives 0.75. Negative times mirror, and a length of 0 must not end in a division by zero.
TEST(MathTurnTest, PingPongRisesAndFalls) {
    for (auto [t, expect] : {std::pair{0.f, 0.f}, {0.25f, 0.25f}, {1.f, 1.f}, {1.5f, 0.5f}, {2.f, 0.f},
                             {-0.5f, 0.5f}, {3.25f, 0.75f}})
        EXPECT_NEAR(pingPong(t, 1), expect, 1e-5f) << t;
    EXPECT_EQ(pingPong(3, 0), 0) << "no length, no wave";
}

} // namespace
} // namespace tf
