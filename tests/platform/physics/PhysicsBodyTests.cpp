// Rigid bodies: force modes, freezes, kinematic switching, drag, gravity, sleep and handles.
#include "PhysicsTestWorld.h"

#include <glm/gtc/constants.hpp>

namespace tf::phystest {
namespace {

using PhysicsBodies = PhysicsTestWorld;

/// A floating ball of mass 2 and radius 0.5 (inertia 0.4 m r^2 = 0.2) with no drag.
BodyId floatingBall(PhysicsWorld& w, const quat& rotation = quat(1, 0, 0, 0)) {
    BodyDesc d;
    d.pose.position = vec3(0, 10, 0);
    d.pose.rotation = rotation;
    d.mass = 2.f;
    d.angularDrag = 0.f;
    // Without gravity, the velocities read later come from the push under test alone.
    d.useGravity = false;
    BodyId b = w.createBody(d);
    ColliderDesc cd;
    cd.body = b;
    w.addSphere(cd, 0.5f);
    return b;
}

// One push and the velocity expected right after the call and after one step. With `relative`, the
// input is in the body's own frame and the body starts a quarter turn about y, which takes +x to
// -z.
struct ForceCase {
    const char* name;
    bool torque, relative;
    ForceMode mode;
    vec3 input;
    vec3 afterCall, afterStep; // linear or angular velocity
};

TEST_F(PhysicsBodies, ForceModesGiveTheExpectedVelocity) {
    const quat quarterTurnY = glm::angleAxis(glm::half_pi<float>(), vec3(0, 1, 0));
    // With mass 2, inertia 0.2 and a step of 0.02 s, a force of 4 gives 4 / 2 * 0.02 = 0.04 and an
    // acceleration of 4 gives 0.08, both only after the step. An impulse of 4 gives 4 / 2 = 2 at
    // once, and a velocity change ignores the mass. Torques work alike: 0.2 / 0.2 * 0.02 = 0.02.
    const ForceCase cases[] = {
        {"force", false, false, ForceMode::Force, {4, 0, 0}, {0, 0, 0}, {0.04f, 0, 0}},
        {"acceleration", false, false, ForceMode::Acceleration, {4, 0, 0}, {0, 0, 0}, {0.08f, 0, 0}},
        {"impulse", false, false, ForceMode::Impulse, {4, 0, 0}, {2, 0, 0}, {2, 0, 0}},
        {"velocity change", false, false, ForceMode::VelocityChange, {4, 0, 0}, {4, 0, 0}, {4, 0, 0}},
        {"relative impulse", false, true, ForceMode::Impulse, {4, 0, 0}, {0, 0, -2}, {0, 0, -2}},
        {"torque", true, false, ForceMode::Force, {0, 0.2f, 0}, {0, 0, 0}, {0, 0.02f, 0}},
        {"angular acceleration", true, false, ForceMode::Acceleration, {0, 3, 0}, {0, 0, 0}, {0, 0.06f, 0}},
        {"torque impulse", true, false, ForceMode::Impulse, {0, 0.2f, 0}, {0, 1, 0}, {0, 1, 0}},
        {"angular velocity change", true, false, ForceMode::VelocityChange, {0, 3, 0}, {0, 3, 0}, {0, 3, 0}},
        {"relative torque impulse", true, true, ForceMode::Impulse, {0.2f, 0, 0}, {0, 0, -1}, {0, 0, -1}},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        BodyId b = floatingBall(w, c.relative ? quarterTurnY : quat(1, 0, 0, 0));
        auto read = [&] { return c.torque ? w.angularVelocity(b) : w.velocity(b); };
        if (c.torque)
            c.relative ? w.addRelativeTorque(b, c.input, c.mode) : w.addTorque(b, c.input, c.mode);
        else
            c.relative ? w.addRelativeForce(b, c.input, c.mode) : w.addForce(b, c.input, c.mode);
        vec3 now = read();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(now[i], c.afterCall[i], 1e-4f) << "axis " << i;
        w.step(kDt);
        now = read();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(now[i], c.afterStep[i], 1e-4f) << "axis " << i;
        w.step(kDt); // continuous modes last one step only
        now = read();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(now[i], c.afterStep[i], 1e-4f) << "axis " << i;
    }
}

// Checks both directions: a frozen axis must stay put, and a free one must move, so a flag that
// froze too much would fail as well.
TEST_F(PhysicsBodies, FrozenAxesHoldUnderPushes) {
    const BodyConstraints cases[] = {
        BodyConstraints::None,
        BodyConstraints::FreezePositionX,
        BodyConstraints::FreezePositionY,
        BodyConstraints::FreezePositionZ,
        BodyConstraints::FreezeRotationX,
        BodyConstraints::FreezeRotationY,
        BodyConstraints::FreezeRotationZ,
        BodyConstraints::FreezePosition,
        BodyConstraints::FreezeRotation,
        BodyConstraints::FreezeAll,
    };
    for (BodyConstraints frozen : cases) {
        SCOPED_TRACE(testing::Message() << "constraints " << uint32_t(frozen));
        PhysicsWorld w;
        BodyId b = floatingBall(w);
        w.setConstraints(b, frozen);
        w.setUseGravity(b, true);
        // Forces last a single step, so they are added again before each one. Upwards, 30 on a
        // mass of 2 is 15 m/s², more than gravity's 9.81, so a free y axis still moves.
        for (int i = 0; i < 10; ++i) {
            w.addForce(b, vec3(30, 30, 30));
            w.addTorque(b, vec3(1, 1, 1));
            w.step(kDt);
        }
        const vec3 moved = w.bodyPose(b).position - vec3(0, 10, 0);
        const vec3 spin = w.angularVelocity(b);
        for (int axis = 0; axis < 3; ++axis) {
            // Position flags are bits 0 to 2 and rotation flags bits 3 to 5, in the order x, y, z:
            // for axis 2 the masks are 4 and 32.
            const bool posFrozen = hasFlag(frozen, BodyConstraints(1u << axis));
            const bool rotFrozen = hasFlag(frozen, BodyConstraints(8u << axis));
            EXPECT_EQ(std::abs(moved[axis]) < 1e-5f, posFrozen) << "position axis " << axis;
            EXPECT_EQ(std::abs(spin[axis]) < 1e-5f, rotFrozen) << "rotation axis " << axis;
        }
    }
}

// A freeze has to hold in the contact solver too, not just against forces: a ball of mass 5 hits
// the box at 15 m/s along the frozen x axis.
TEST_F(PhysicsBodies, FrozenAxisHoldsWhenHitFromTheSide) {
    BodyId target = body(vec3(0, 0.5f, 0));
    box(target);
    world.setConstraints(target, BodyConstraints::FreezePositionX | BodyConstraints::FreezeRotation);
    BodyId ball = body(vec3(-3, 0.5f, 0.2f), 5.f);
    sphere(ball, 0.3f);
    world.setVelocity(ball, vec3(15, 0, 0));
    run(100);
    const vec3 p = world.bodyPose(target).position;
    EXPECT_NEAR(p.x, 0.f, 1e-4f);
    EXPECT_NEAR(p.y, 0.5f, 0.02f);
    EXPECT_LT(world.bodyPose(ball).position.x, 0.f) << "the ball bounced off";
}

TEST_F(PhysicsBodies, KinematicBodyIgnoresGravityAndForcesUntilSwitchedBack) {
    BodyDesc d;
    d.kinematic = true;
    d.pose.position = vec3(0, 5, 0);
    BodyId b = world.createBody(d);
    box(b);
    for (int i = 0; i < 50; ++i) {
        world.addForce(b, vec3(100, 100, 0));
        world.addTorque(b, vec3(0, 10, 0), ForceMode::Impulse);
        world.setVelocity(b, vec3(3, 0, 0));
        world.step(kDt);
    }
    // Exact comparison is meant here: a kinematic body must not be integrated at all, even with a
    // velocity set on it.
    EXPECT_EQ(world.bodyPose(b).position, vec3(0, 5, 0));
    EXPECT_EQ(world.bodyPose(b).rotation, quat(1, 0, 0, 0));

    world.setKinematic(b, false);
    EXPECT_FALSE(world.isKinematic(b));
    // The fall of 4.5 m takes about 0.96 s, so 100 steps of 0.02 s leave time to settle on the
    // ground.
    run(100);
    EXPECT_NEAR(world.bodyPose(b).position.y, 0.5f, 0.02f);
    EXPECT_NEAR(world.bodyPose(b).position.x, 0.f, 1e-3f) << "a switched body starts at rest";
}

TEST_F(PhysicsBodies, KinematicMovesPushDynamicBodiesWithContacts) {
    BodyId ball = body(vec3(3, 0.5f, 0));
    ColliderId s = sphere(ball, 0.5f);
    BodyDesc d;
    d.kinematic = true;
    d.pose.position = vec3(0, 0.6f, 0);
    BodyId pusher = world.createBody(d);
    ColliderId wall = box(pusher, vec3(1, 1, 2));
    // Lets the ball come to rest before the pusher starts to move.
    run(20);
    int events = 0;
    for (int i = 0; i < 50; ++i) {
        // The pose is computed from the step number and not summed up, so the last one equals
        // 0.06f * 50.f exactly and can be compared without a tolerance.
        world.setBodyPose(pusher, vec3(0.06f * float(i + 1), 0.6f, 0), quat(1, 0, 0, 0));
        world.step(kDt);
        // Counts only events with the ball as A and the pusher as B. The total of 1 means that
        // lasting contact is not reported again on later steps.
        for (const ContactEvent& e : world.contactEvents())
            if (e.colliderA == s && e.colliderB == wall) ++events;
    }
    EXPECT_EQ(events, 1);
    EXPECT_EQ(world.bodyPose(pusher).position, vec3(0.06f * 50.f, 0.6f, 0)) << "exactly where it was put";
    EXPECT_GT(world.bodyPose(ball).position.x, 3.5f);
    EXPECT_EQ(countEvents(5, wall), 0) << "a kinematic body on the ground touches nothing static";
}

TEST_F(PhysicsBodies, DragFollowsTheGameEngineRuleAtAnyStep) {
    BodyDesc d;
    d.useGravity = false;
    d.drag = 1.f;
    d.angularDrag = 2.f;
    BodyId b = world.createBody(d);
    sphere(b);
    world.setVelocity(b, vec3(10, 0, 0));
    world.setAngularVelocity(b, vec3(0, 5, 0));
    world.step(0.02f);
    // The rule is v / (1 + drag * dt), here 10 / 1.02 = 9.8039. The tolerance is tight enough to
    // tell it from v * (1 - drag * dt), which gives 9.8, and from exponential decay, about 9.802.
    EXPECT_NEAR(world.velocity(b).x, 10.f / 1.02f, 1e-3f);
    EXPECT_NEAR(world.angularVelocity(b).y, 5.f / 1.04f, 1e-3f);
    const float before = world.velocity(b).x;
    world.step(0.01f);
    EXPECT_NEAR(world.velocity(b).x, before / 1.01f, 1e-3f);
}

TEST_F(PhysicsBodies, GravitySettingAndSwitch) {
    EXPECT_EQ(world.gravity(), vec3(0, -9.81f, 0));
    BodyId falling = body(vec3(0, 50, 0));
    BodyId floating = body(vec3(5, 50, 0));
    sphere(falling);
    sphere(floating);
    world.setUseGravity(floating, false);
    world.setGravity(vec3(0, -20, 0));
    run(10);
    // Ten steps of 0.02 s at -20 m/s² give -4 m/s; ten more after the change of mass give -8.
    EXPECT_NEAR(world.velocity(falling).y, -20.f * 10 * kDt, 1e-3f);
    EXPECT_EQ(world.velocity(floating), vec3(0));
    world.setMass(falling, 10.f); // gravity is an acceleration whatever the mass
    run(10);
    EXPECT_NEAR(world.velocity(falling).y, -20.f * 20 * kDt, 1e-3f);
}

TEST_F(PhysicsBodies, SleepingBodyWakesForAnythingSetByCode) {
    // Each poke must both wake the body and lift it. The force is as large as 2000 because it acts
    // for one step only: over 0.02 s that is an impulse of 40.
    const std::pair<const char*, void (*)(PhysicsWorld&, BodyId)> pokes[] = {
        {"impulse", [](PhysicsWorld& w, BodyId b) { w.addForce(b, vec3(0, 5, 0), ForceMode::Impulse); }},
        {"force", [](PhysicsWorld& w, BodyId b) { w.addForce(b, vec3(0, 2000, 0)); }},
        {"velocity", [](PhysicsWorld& w, BodyId b) { w.setVelocity(b, vec3(0, 3, 0)); }},
        {"pose", [](PhysicsWorld& w, BodyId b) { w.setBodyPose(b, vec3(0, 2, 0), quat(1, 0, 0, 0)); }},
    };
    for (const auto& [name, poke] : pokes) {
        SCOPED_TRACE(name);
        PhysicsWorld w;
        // A collider without a body is static ground; its top is at y = 0, so the unit box rests
        // with its centre at 0.5.
        ColliderDesc g;
        g.pose.position = vec3(0, -0.5f, 0);
        w.addBox(g, vec3(100, 1, 100));
        BodyDesc d;
        d.pose.position = vec3(0, 0.5f, 0);
        BodyId b = w.createBody(d);
        ColliderDesc cd;
        cd.body = b;
        w.addBox(cd, vec3(1));
        for (int i = 0; i < 200; ++i)
            w.step(kDt);
        ASSERT_TRUE(w.isSleeping(b));
        poke(w, b);
        // Checked before the next step, since the wake must come from the call itself.
        EXPECT_FALSE(w.isSleeping(b));
        for (int i = 0; i < 5; ++i)
            w.step(kDt);
        EXPECT_GT(w.bodyPose(b).position.y, 0.55f);
    }
}

TEST_F(PhysicsBodies, StaleHandlesAreIgnoredAndCollidersOfADestroyedBodyStay) {
    BodyId b = body(vec3(2, 0.5f, 0));
    ColliderId c = box(b);
    run(5);
    world.destroyBody(b);
    EXPECT_FALSE(world.contains(b));
    EXPECT_EQ(world.bodyCount(), 0u);
    world.addForce(b, vec3(1, 0, 0));
    world.setBodyPose(b, vec3(9, 9, 9), quat(1, 0, 0, 0));
    world.setBodyEnabled(b, false);
    world.destroyBody(b);
    // Calls through a stale handle do nothing, and a query returns zero.
    EXPECT_EQ(world.mass(b), 0.f);

    ASSERT_TRUE(world.contains(c));
    EXPECT_FALSE(world.colliderBody(c));
    // The collider left behind keeps its place in the world: the ray from y = 5 meets the top of
    // the box at y = 1.
    auto hit = world.raycast(vec3(2, 5, 0), vec3(0, -1, 0), 10.f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, c);
    EXPECT_NEAR(hit->point.y, 1.f, 1e-3f);

    BodyId again = body(vec3(0, 3, 0));
    // The freed slot is used again, so the index alone does not identify a body; the handles must
    // still differ, or the old one would reach the new body.
    EXPECT_EQ(again.index, b.index);
    EXPECT_NE(again, b);
    EXPECT_FALSE(world.contains(b));
    world.destroyCollider(c);
    world.destroyCollider(c);
    EXPECT_FALSE(world.contains(c));
    EXPECT_EQ(world.colliderCount(), 1u); // the ground
}

} // namespace
} // namespace tf::phystest
