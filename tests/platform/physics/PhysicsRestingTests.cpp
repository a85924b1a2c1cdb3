// Bodies coming to rest: rolling friction, sleep speeds, and parking what falls below the
// project's kill height.
#include "PhysicsSceneFixture.h"

#include "platform/core/Log.h"

namespace tf::physcomp {
namespace {

using PhysicsResting = PhysicsScene;

// Lets bodies move for a set number of 0.02 s frames, then checks whether they sleep, keep moving
// or are parked. The speeds and heights are chosen so that the two outcomes lie far apart. Parking
// takes a falling body out of the simulation until code moves its transform, and it needs a kill
// height in the project settings, which the KillHeight fixture applies. The last test checks how
// that setting is parsed, without a world.
TEST_F(PhysicsResting, RollingFrictionBringsARollingBallToRest) {
    struct Case {
        float rollingFriction;
        bool stops;
    } cases[] = {{0.f, false}, {0.1f, true}};
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rollingFriction);
        Entity* b = ball("Ball", vec3(0, 0.5f, z += 5));
        rb(b).setRollingFriction(c.rollingFriction);
        rb(b).setVelocity(vec3(3, 0, 0));
        // With radius 0.5, 3 m/s needs 3 / 0.5 = 6 rad/s; the negative z turn goes with motion
        // along +x.
        rb(b).setAngularVelocity(vec3(0, 0, -6)); // rolling, not sliding
        frames(300);
        if (c.stops) {
            // Unslowed, the ball would cover 3 m/s * 6 s = 18 m.
            EXPECT_LT(b->transform().position().x, 15.f);
            EXPECT_TRUE(rb(b).isSleeping()) << "speed " << glm::length(rb(b).velocity());
        } else {
            EXPECT_GT(glm::length(rb(b).velocity()), 2.f) << "without it a ball rolls on and on";
            EXPECT_FALSE(rb(b).isSleeping());
        }
        // Removed so that it cannot meet the next case's ball.
        world.destroy(b);
    }
}

TEST_F(PhysicsResting, ABodySleepsOnlyBelowItsSleepSpeeds) {
    struct Case {
        float speed, angularSpeed;
        // Both speeds must be under their limits: at 0.3 and 0.3, limits of 0.5 and 0.1 still keep
        // the body awake because of its turning.
        bool sleeps;
    } cases[] = {{0.1f, 0.1f, false}, {0.5f, 0.1f, false}, {0.5f, 0.5f, true}};
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.angularSpeed);
        // Drifting and turning slowly with nothing to slow it: 0.3 m/s and 0.3 rad/s.
        Entity* b = ball("Drifter", vec3(0, 20, z += 5));
        rb(b).setUseGravity(false);
        rb(b).setAngularDrag(0);
        rb(b).setSleepThresholds(c.speed, c.angularSpeed);
        rb(b).setVelocity(vec3(0.3f, 0, 0));
        rb(b).setAngularVelocity(vec3(0, 0.3f, 0));
        frames(150);
        EXPECT_EQ(rb(b).isSleeping(), c.sleeps);
        world.destroy(b);
    }
    LogCapture logs;
    Entity* b = ball("Ball", vec3(0, 5, 0));
    rb(b).setSleepThresholds(-1, 0.2f);
    EXPECT_TRUE(logs.contains("sleep speeds -1 and 0.2 must be 0 or more"));
    // The refused call leaves the earlier value in place.
    EXPECT_FLOAT_EQ(rb(b).sleepSpeed(), 0.1f);
}

// The base constructor has already made the system without a kill height, so the settings are
// applied a second time with one.
class KillHeight : public PhysicsScene {
  protected:
    KillHeight() {
        ProjectSettings project = testProject();
        project.killHeight = -20;
        physics->applyProject(project);
    }
};

TEST_F(KillHeight, WhatFallsBelowItIsParkedUntilCodePlacesIt) {
    LogCapture logs;
    Entity* b = ball("Faller", vec3(200, 5, 0)); // beyond the ground's edge
    Entity* lift = box("Lift", vec3(-200, 5, 0));
    rb(lift).setKinematic(true);
    frames(150); // 3 s: a free fall of 44 m
    EXPECT_TRUE(rb(b).isParked());
    const vec3 at = b->transform().position();
    EXPECT_LT(at.y, -20.f);
    // After falling 25 m the body moves about 22 m/s, or 0.44 m a step, so parking at the first
    // step below -20 ends above -21.
    EXPECT_GT(at.y, -21.f) << "parked as it crossed the line";
    EXPECT_TRUE(logs.contains("physics: Faller fell below the kill height (-20 m)"));
    EXPECT_EQ(rb(b).velocity(), vec3(0.f));
    auto hit = physics->raycast(vec3(200, 0, 0), vec3(0, -1, 0));
    EXPECT_FALSE(hit) << "a parked body is out of the simulation";

    lift->transform().setPosition(vec3(-200, -50, 0));
    frames(10);
    EXPECT_FALSE(rb(lift).isParked()) << "kinematic bodies go where they are put";
    EXPECT_EQ(lift->transform().position().y, -50.f);

    frames(50);
    // Exact equality: a parked body does not drift at all.
    EXPECT_EQ(b->transform().position(), at);
    // Moving the transform is what ends the parking.
    b->transform().setPosition(vec3(0, 5, 0)); // back over the ground
    frames(100);
    EXPECT_FALSE(rb(b).isParked());
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.02f) << "it fell again and landed";
}

TEST_F(PhysicsResting, WithoutAKillHeightNothingIsParked) {
    Entity* b = ball("Faller", vec3(200, 5, 0));
    frames(250); // 5 s: 122 m down
    EXPECT_FALSE(rb(b).isParked());
    EXPECT_LT(b->transform().position().y, -100.f);
}

TEST(ProjectKillHeight, IsReadAsAFiniteNumber) {
    // Pastes the value in as raw JSON text, so a case can be a quoted string as well as a number.
    auto load = [](const char* value) {
        Json doc = Json::parse(std::string(R"({"scenes": ["a.json"], "killHeight": )") + value + "}");
        return parseProjectSettings(doc, "project.json", ".");
    };
    ProjectLoad ok = load("-75");
    ASSERT_TRUE(ok.settings) << ok.error;
    EXPECT_FLOAT_EQ(ok.settings->killHeight, -75.f);
    // 1e39 is a valid JSON number but beyond the largest float, about 3.4e38.
    for (const char* bad : {R"("low")", "1e39"}) {
        ProjectLoad refused = load(bad);
        EXPECT_FALSE(refused.settings) << bad;
        EXPECT_NE(refused.error.find("field 'killHeight'"), std::string::npos) << refused.error;
    }
}

} // namespace
} // namespace tf::physcomp
