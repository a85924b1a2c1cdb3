// Contact and trigger enter events: once per touching pair, with what the pair looked like,
// and pairs that vanish when one side leaves the simulation.
#include "PhysicsTestWorld.h"

namespace tf::phystest {
namespace {

using PhysicsEvents = PhysicsTestWorld;

TEST_F(PhysicsEvents, BoxRestingOnGroundReportsOneContactWithItsDetails) {
    BodyId b = body(vec3(0, 2, 0));
    ColliderId c = box(b, vec3(1), 0, 7);
    const ContactEvent* first = nullptr;
    ContactEvent copy;
    int events = 0;
    for (int i = 0; i < 400; ++i) {
        world.step(kDt);
        for (const ContactEvent& e : world.contactEvents()) {
            ++events;
            if (!first) first = &(copy = e);
        }
    }
    ASSERT_EQ(events, 1);
    EXPECT_TRUE(world.isSleeping(b)) << "the box should have settled and slept without new events";
    EXPECT_NEAR(world.bodyPose(b).position.y, 0.5f, 0.02f);

    // The ground was added first, so it is A; the normal points from the box (B) to it.
    EXPECT_EQ(copy.colliderA, ground);
    EXPECT_EQ(copy.colliderB, c);
    EXPECT_FALSE(copy.bodyA);
    EXPECT_EQ(copy.bodyB, b);
    EXPECT_EQ(copy.userIdA, 1000u);
    EXPECT_EQ(copy.userIdB, 7u);
    ASSERT_FALSE(copy.points.empty());
    for (const ContactPoint& p : copy.points) {
        EXPECT_NEAR(p.point.y, 0.f, 0.05f);
        EXPECT_LE(std::abs(p.point.x), 0.51f);
    }
    EXPECT_NEAR(copy.normal.y, -1.f, 1e-3f);
    // Ground minus box, as they met: the box fell 1.5 m, to sqrt(2 g h) = 5.4 m/s.
    EXPECT_NEAR(copy.relativeVelocity.y, 5.4f, 0.3f);
}

TEST_F(PhysicsEvents, TriggerReportsEnterOnceAndTouchesNothing) {
    ColliderId volume = staticBox(vec3(0, 3, 0), vec3(4, 2, 4), 0, true);
    BodyId ball = body(vec3(0, 6, 0));
    ColliderId s = sphere(ball, 0.25f);
    int triggers = 0, contactsWithVolume = 0;
    for (int i = 0; i < 200; ++i) {
        world.step(kDt);
        for (const ContactEvent& e : world.triggerEvents()) {
            EXPECT_EQ(e.colliderA, volume);
            EXPECT_EQ(e.colliderB, s);
            ++triggers;
        }
        for (const ContactEvent& e : world.contactEvents())
            if (e.colliderA == volume || e.colliderB == volume) ++contactsWithVolume;
    }
    EXPECT_EQ(triggers, 1);
    EXPECT_EQ(contactsWithVolume, 0);
    EXPECT_NEAR(world.bodyPose(ball).position.y, 0.25f, 0.02f) << "the ball fell through the trigger";
}

TEST_F(PhysicsEvents, TriggerOnKinematicBodyFollowsItsMoves) {
    ColliderId post = staticBox(vec3(10, 1, 0), vec3(1, 2, 1));
    BodyDesc d;
    d.kinematic = true;
    d.pose.position = vec3(0, 1, 0);
    BodyId carrier = world.createBody(d);
    ColliderDesc cd;
    cd.body = carrier;
    cd.trigger = true;
    cd.pose.position = vec3(0, 0, 2); // a sensor ahead of the carrier
    ColliderId sensor = world.addBox(cd, vec3(1));

    EXPECT_EQ(countEvents(5, sensor, true), 0);
    world.setBodyPose(carrier, vec3(10, 1, -2), quat(1, 0, 0, 0));
    EXPECT_EQ(world.overlapSphere(vec3(10, 1, 0), 0.1f, ~0u, true), (std::vector<ColliderId>{post, sensor}))
        << "queries see the sensor where its body moved";
    EXPECT_EQ(countEvents(5, sensor, true), 1);
    EXPECT_EQ(countEvents(5, post), 0) << "a trigger never makes a contact";
}

TEST_F(PhysicsEvents, PairLeavingTheSimulationReportsAgainWhenItReturns) {
    BodyId b = body(vec3(0, 0.5f, 0));
    ColliderId c = box(b);
    EXPECT_EQ(countEvents(20, c), 1);

    world.setColliderEnabled(c, false);
    world.setColliderEnabled(c, true); // back before the next step: still a new touch
    EXPECT_EQ(countEvents(20, c), 1);

    world.setBodyEnabled(b, false);
    EXPECT_EQ(countEvents(5, c), 0);
    world.setBodyEnabled(b, true);
    EXPECT_EQ(countEvents(20, c), 1);

    // Destroying one side mid-contact leaves nothing dangling.
    world.destroyCollider(c);
    EXPECT_EQ(countEvents(5, c), 0);
    EXPECT_EQ(countEvents(5, ground), 0);
}

TEST_F(PhysicsEvents, DisabledBodyStopsCollidingAndResumesWithItsState) {
    BodyId lower = body(vec3(0, 0.5f, 0));
    box(lower);
    run(30);
    world.setBodyEnabled(lower, false);
    EXPECT_TRUE(world.overlapSphere(vec3(0, 0.5f, 0), 0.2f).empty());
    EXPECT_FALSE(world.raycast(vec3(0, 5, 0), vec3(0, -1, 0), 10.f)->body);

    // A box dropped on the spot lands on the ground, as if the first were not there.
    BodyId upper = body(vec3(0, 3, 0));
    box(upper);
    run(100);
    EXPECT_NEAR(world.bodyPose(upper).position.y, 0.5f, 0.02f);
    world.setBodyPose(upper, vec3(5, 0.5f, 0), quat(1, 0, 0, 0));

    world.setBodyEnabled(lower, true);
    run(10);
    EXPECT_NEAR(world.bodyPose(lower).position.y, 0.5f, 0.02f);
    EXPECT_EQ(world.overlapSphere(vec3(0, 0.5f, 0), 0.2f).size(), 1u);
}

} // namespace
} // namespace tf::phystest
