// Rigidbody and collider components driving their bodies: freezes, kinematic switching,
// force modes, a capsule reshaped while running, deactivation, and content fields.
#include "PhysicsSceneFixture.h"

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

#include <cmath>

namespace tf::physcomp {
namespace {

using PhysicsComponentBodies = PhysicsScene;

// Pairs a constraint mask with the axes it should hold, written out separately so that the test
// doesn't derive its expectations from the bits it is checking.
struct FreezeCase {
    const char* name;
    BodyConstraints constraints;
    glm::bvec3 positionFrozen, rotationFrozen;
};

class Freezes : public PhysicsScene, public ::testing::WithParamInterface<FreezeCase> {};

// Kicks the box along and about all three axes at once, then checks each axis by itself: a frozen
// one must stay put and a free one must have moved, so a mask that freezes too much fails as well
// as one that freezes too little.
TEST_P(Freezes, FrozenAxesHoldWhileTheOthersMove) {
    const FreezeCase& fc = GetParam();
    Entity* b = box("Box", vec3(0, 20, 0));
    rb(b).setConstraints(fc.constraints);
    const quat start = b->transform().rotation();
    // VelocityChange ignores mass and inertia, so every free axis starts at 3 m/s and 2 rad/s
    // whatever the box weighs.
    rb(b).addForce(vec3(3, 3, 3), ForceMode::VelocityChange);
    rb(b).addTorque(vec3(2, 2, 2), ForceMode::VelocityChange);
    // The step count matters for a free y axis, where gravity works against the kick. After 20
    // steps of 0.02 s the box is about 1.2 - 0.8 = 0.4 m up; near 30 steps it would be passing its
    // starting height again and the 0.1 m check below would fail.
    frames(20); // still in the air

    const vec3 p = b->transform().position(), w = rb(b).angularVelocity();
    for (int i = 0; i < 3; ++i) {
        const float moved = p[i] - vec3(0, 20, 0)[i];
        if (fc.positionFrozen[i])
            EXPECT_NEAR(moved, 0.f, 1e-4f) << "position axis " << i;
        else
            EXPECT_GT(std::abs(moved), 0.1f) << "position axis " << i;
        if (fc.rotationFrozen[i])
            EXPECT_NEAR(w[i], 0.f, 1e-4f) << "rotation axis " << i;
        else
            EXPECT_GT(std::abs(w[i]), 0.1f) << "rotation axis " << i;
    }
    // A quaternion and its negative are the same rotation, hence the absolute value. A dot product
    // of 0.99999 allows a turn of about half a degree.
    if (glm::all(fc.rotationFrozen)) {
        EXPECT_GT(std::abs(glm::dot(b->transform().rotation(), start)), 0.99999f);
    }
}

// The name of each row becomes part of a test name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    PhysicsComponentBodies, Freezes,
    ::testing::Values(
        FreezeCase{"None", BodyConstraints::None, {false, false, false}, {false, false, false}},
        FreezeCase{
            "PositionX", BodyConstraints::FreezePositionX, {true, false, false}, {false, false, false}},
        FreezeCase{
            "PositionY", BodyConstraints::FreezePositionY, {false, true, false}, {false, false, false}},
        FreezeCase{"PositionXZRotationY",
                   BodyConstraints::FreezePositionX | BodyConstraints::FreezePositionZ |
                       BodyConstraints::FreezeRotationY,
                   {true, false, true},
                   {false, true, false}},
        FreezeCase{"Rotation", BodyConstraints::FreezeRotation, {false, false, false}, {true, true, true}},
        FreezeCase{"All", BodyConstraints::FreezeAll, {true, true, true}, {true, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers both sides of the switch: while kinematic the entity's transform drives the body, and
// after release the simulation drives the entity.
TEST_F(PhysicsComponentBodies, KinematicBodiesFollowTheirEntityPushAndDropAtRestWhenReleased) {
    Entity* pusher = box("Pusher", vec3(0, 0.5f, 0));
    rb(pusher).setKinematic(true);
    Entity* crate = box("Crate", vec3(2, 0.5f, 0));
    vec3 placed(0.f);
    for (int i = 1; i <= 60; ++i) {
        // The pusher moves 0.05 m a step, which is 2.5 m/s, and ends at x = 3. The 1 m boxes start
        // with a 1 m gap, so contact comes after about 20 steps and the crate's centre should end
        // near x = 4; the check at 3.4 leaves slack.
        placed = vec3(0.05f * float(i), 0.5f, 0);
        pusher->transform().setPosition(placed);
        frames(1);
    }
    EXPECT_EQ(pusher->transform().position(), placed) << "a kinematic body's entity is never pulled";
    EXPECT_GT(crate->transform().position().x, 3.4f) << "the crate was pushed along";

    // A jump of several metres just before the release must not be turned into speed, nor may the
    // earlier pushing speed carry over. The unchanged x after the fall checks the same thing over
    // time.
    pusher->transform().setPosition(vec3(-5, 4, 0));
    rb(pusher).setKinematic(false);
    EXPECT_EQ(rb(pusher).velocity(), vec3(0.f)) << "released bodies start at rest";
    frames(100);
    EXPECT_NEAR(pusher->transform().position().x, -5.f, 1e-3f);
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsComponentBodies, AFormPreparedWhileHiddenAppearsWhereItWasPlaced) {
    // The transformation pattern: made kinematic and placed while inactive, shown, released.
    Entity* car = box("Car", vec3(0, 0.5f, 0));
    // No step runs between hiding and showing, so the kinematic flag and the new position are both
    // set on an inactive entity and must hold from the moment it is shown.
    car->setActive(false);
    rb(car).setKinematic(true);
    car->transform().setPosition(vec3(10, 5, 0));
    car->setActive(true);
    frames(20);
    // In 20 steps a falling box would drop about 0.8 m, so exact equality shows that the body came
    // back kinematic and at the new place.
    EXPECT_EQ(car->transform().position(), vec3(10, 5, 0));
    rb(car).setKinematic(false);
    frames(100);
    EXPECT_NEAR(car->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(car->transform().position().x, 10.f, 1e-3f);
}

// One call to one of the four force methods. The input is in the body's own axes when relative is
// set, while the expected result is in world axes either way.
struct ForceCase {
    const char* name;
    ForceMode mode;
    bool relative, torque;
    vec3 input;
    vec3 expected; // world velocity (or angular velocity) after the call, or after one step
    // Impulse and VelocityChange alter the velocity within the call and are read straight away;
    // Force and Acceleration show only once a step has applied them over its 0.02 s.
    bool afterStep;
};

class ForceModes : public PhysicsScene, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, GiveTheExpectedVelocity) {
    const ForceCase& fc = GetParam();
    Entity* b = entityAt("Body", vec3(0, 10, 0));
    // With this turn the body's +x is the world's -z, which is why a relative torque of (3, 0, 0)
    // is expected as (0, 0, -3).
    b->transform().setEulerAngles(vec3(0, 90, 0)); // its +z is the world's +x
    Rigidbody* r = b->addComponent<Rigidbody>();
    b->addComponent<SphereCollider>();
    r->setMass(2);
    // Gravity would add about -0.2 m/s to y in the rows that take a step, far outside the 1e-4
    // tolerance.
    r->setUseGravity(false);
    r->setAngularDrag(0);
    if (fc.torque) {
        if (fc.relative)
            r->addRelativeTorque(fc.input, fc.mode);
        else
            r->addTorque(fc.input, fc.mode);
    } else {
        if (fc.relative)
            r->addRelativeForce(fc.input, fc.mode);
        else
            r->addForce(fc.input, fc.mode);
    }
    // For an input of 4 and mass 2, Force gives 4 / 2 * 0.02 = 0.04, while Acceleration leaves
    // mass out and gives 4 * 0.02 = 0.08.
    if (fc.afterStep) frames(1);
    const vec3 got = fc.torque ? r->angularVelocity() : r->velocity();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], fc.expected[i], 1e-4f) << "axis " << i;
}

// Mass 2, a sphere of radius 0.5 (inertia 0.2 about every axis).
INSTANTIATE_TEST_SUITE_P(
    PhysicsComponentBodies, ForceModes,
    ::testing::Values(
        ForceCase{"Impulse", ForceMode::Impulse, false, false, {4, 0, 0}, {2, 0, 0}, false},
        ForceCase{"VelocityChange", ForceMode::VelocityChange, false, false, {4, 0, 0}, {4, 0, 0}, false},
        ForceCase{"ForceOverAStep", ForceMode::Force, false, false, {4, 0, 0}, {0.04f, 0, 0}, true},
        ForceCase{
            "AccelerationOverAStep", ForceMode::Acceleration, false, false, {4, 0, 0}, {0.08f, 0, 0}, true},
        ForceCase{
            "RelativeVelocityChange", ForceMode::VelocityChange, true, false, {0, 0, 4}, {4, 0, 0}, false},
        ForceCase{"TorqueImpulse", ForceMode::Impulse, false, true, {0, 0.4f, 0}, {0, 2, 0}, false},
        ForceCase{"RelativeTorqueVelocityChange",
                  ForceMode::VelocityChange,
                  true,
                  true,
                  {3, 0, 0},
                  {0, 0, -3},
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// The entity is inactive while its components are added, so there is no body yet to take the
// velocity; the component has to keep it and hand it over on activation.
TEST_F(PhysicsComponentBodies, AVelocitySetBeforeTheBodyExistsIsItsStartingVelocity) {
    Entity* e = entityAt("Missile", vec3(0, 10, 0));
    e->setActive(false);
    Rigidbody* r = e->addComponent<Rigidbody>();
    e->addComponent<SphereCollider>();
    r->setUseGravity(false);
    r->setVelocity(vec3(0, 0, 15));
    EXPECT_FALSE(r->handle());
    e->setActive(true);
    EXPECT_EQ(r->velocity(), vec3(0, 0, 15));
    frames(10);
    // Ten steps of 0.02 s at 15 m/s cover 3 m.
    EXPECT_NEAR(e->transform().position().z, 3.f, 1e-3f);
}

TEST_F(PhysicsComponentBodies, CapsuleReshapedWhileRunning) {
    Entity* e = entityAt("Robot", vec3(0, 3, 0));
    Rigidbody* r = e->addComponent<Rigidbody>();
    // Without this the capsule could topple, and its resting height would no longer be half its
    // height.
    r->setConstraints(BodyConstraints::FreezeRotation);
    auto* cap = e->addComponent<CapsuleCollider>();
    frames(100);
    EXPECT_NEAR(e->transform().position().y, 1.f, 0.02f);

    // Growing about its centre puts the capsule's lower end 0.5 m into the ground, so the steps
    // that follow give the solver time to lift it.
    cap->setHeight(3);
    frames(100);
    EXPECT_NEAR(e->transform().position().y, 1.5f, 0.02f) << "the taller capsule stands taller";

    cap->setRadius(1);
    // No step has run since the radius changed, so the setter itself must have updated the shape.
    // With height 3 and radius 1 the straight side spans y = 1 to 2, and a ray at 1.5 meets it at
    // exactly one radius.
    auto side = physics->raycast(vec3(-5, 1.5f, 0), vec3(1, 0, 0), 10);
    ASSERT_TRUE(side);
    EXPECT_NEAR(side->point.x, -1.f, 0.01f);
    EXPECT_EQ(side->entity, e->id());
    EXPECT_EQ(side->rigidbody, r->id());

    // Written by reflection (content bindings, tools): the next step takes it.
    ReadContext ctx;
    EXPECT_EQ(cap->type().findField("radius")->read(cap, Json(0.5), ctx), "");
    frames(1);
    side = physics->raycast(vec3(-5, 1.5f, 0), vec3(1, 0, 0), 10);
    ASSERT_TRUE(side);
    EXPECT_NEAR(side->point.x, -0.5f, 0.01f);

    cap->setDirection(0); // lying along x
    frames(100);
    EXPECT_NEAR(e->transform().position().y, 0.5f, 0.02f);
    // The capture has to exist before the rejected call in order to hear its message; the
    // direction set earlier must survive.
    LogCapture logs;
    cap->setDirection(3);
    EXPECT_TRUE(logs.contains("direction 3 is not 0, 1 or 2"));
    EXPECT_EQ(cap->direction(), 0);
}

// A moving body writes its entity's transform on each step, so these changes made from outside
// must be told apart from the body's own movement and carried to the simulation.
TEST_F(PhysicsComponentBodies, ChangesToAMovingBodysEntityBetweenStepsReachTheSimulation) {
    Entity* scaled = box("Scaled", vec3(0, 5, 0));
    Entity* ghost = box("Ghost", vec3(10, 5, 0));
    Entity* carrier = box("Carrier", vec3(-10, 5, 0));
    Entity* arm = entityAt("Arm", vec3(-8, 5, 0), carrier);
    arm->addComponent<BoxCollider>();
    frames(3); // falling: each step puts the entities where their bodies went

    scaled->transform().setLocalScale(vec3(3, 1, 3));
    // Carries the new scale over without a step, so the ray can be cast at the box's present
    // height before it falls further.
    physics->syncTransforms();
    auto side = physics->raycast(vec3(-4, scaled->transform().position().y, 0), vec3(1, 0, 0), 8);
    ASSERT_TRUE(side);
    EXPECT_EQ(side->entity, scaled->id());
    EXPECT_NEAR(side->point.x, -1.5f, 0.01f) << "the box grew with its entity";

    ghost->setLayer(10); // Ghost never touches Ground
    frames(100);
    EXPECT_LT(ghost->transform().position().y, -1.f);

    // The arm's collider went where the carrier went, as part of its body.
    EXPECT_NEAR(carrier->transform().position().y, 0.5f, 0.02f);
    // The arm sits 2 m to the side of its carrier, so this ray passes the carrier by. The hit
    // names the arm as the entity but the carrier's Rigidbody as the body.
    auto top = physics->raycast(vec3(-8, 10, 0), vec3(0, -1, 0));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->entity, arm->id());
    EXPECT_EQ(top->rigidbody, rb(carrier).id());
    EXPECT_NEAR(top->point.y, 1.f, 0.02f);
}

TEST_F(PhysicsComponentBodies, ADeactivatedEntitysBodyLeavesAndComesBackWithItsVelocity) {
    Entity* b = ball("Ball", vec3(0, 8, 0));
    frames(15);
    const vec3 at = b->transform().position(), v = rb(b).velocity();
    // Makes sure that the ball is really falling; otherwise the later check that it resumes its
    // speed would prove nothing.
    ASSERT_LT(v.y, -2.f);
    b->setActive(false);
    frames(50);
    EXPECT_EQ(b->transform().position(), at) << "an inactive body does not move";
    // The ray passes through the spot where the hidden ball's entity still stands.
    auto hit = physics->raycast(vec3(0, 20, 0), vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity, ground->id()) << "queries miss the inactive body";

    b->setActive(true);
    EXPECT_NEAR(rb(b).velocity().y, v.y, 1e-4f) << "it resumes its fall";
    frames(150);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(log(b).contacts.size(), 1u);

    // The ground leaving lets it fall through; coming back, nothing more is reported.
    ground->setActive(false);
    // A ball that has gone to sleep on the ground must wake when its support leaves. It falls for
    // 1.2 s and is metres below by the time the ground returns.
    frames(60);
    EXPECT_LT(b->transform().position().y, -3.f);
    ground->setActive(true);
    frames(30);
    EXPECT_EQ(log(b).contacts.size(), 1u);
}

// Reads the values back from the simulation's backend and not from the components, so a field that
// was parsed but never passed on would fail.
TEST_F(PhysicsComponentBodies, ContentFieldsReachTheBody) {
    world.addSystem(std::make_unique<SceneManager>(world, testProject()));
    auto* scenes = world.system<SceneManager>();
    Json doc = Json::parse(R"({"entities": [{
        "name": "Crate", "layer": "Projectile", "position": [0, 5, 0],
        "components": {
            "Rigidbody": {"mass": 3, "drag": 0.5, "isKinematic": true, "useGravity": false,
                          "constraints": ["FreezePositionX", "FreezeRotation"],
                          "collisionDetection": "Continuous", "rollingFriction": 0.2,
                          "sleepSpeed": 0.3, "sleepAngularSpeed": 0.4},
            "BoxCollider": {"size": [1, 2, 1], "center": [0, 1, 0]}
        }}]})");
    // Loading returns its error as text, and an empty string means success.
    ASSERT_EQ(scenes->loadDocument(doc, "crate.json"), "");
    Entity* crate = world.findByPath("Crate");
    ASSERT_NE(crate, nullptr);
    const BodyId body = rb(crate).handle();
    const PhysicsWorld& sim = physics->backend();
    EXPECT_FLOAT_EQ(sim.mass(body), 3.f);
    EXPECT_FLOAT_EQ(sim.drag(body), 0.5f);
    EXPECT_TRUE(sim.isKinematic(body));
    EXPECT_FALSE(sim.useGravity(body));
    EXPECT_TRUE(sim.continuous(body));
    EXPECT_FLOAT_EQ(sim.rollingFriction(body), 0.2f);
    EXPECT_FLOAT_EQ(sim.sleepSpeed(body), 0.3f);
    EXPECT_FLOAT_EQ(sim.sleepAngularSpeed(body), 0.4f);
    EXPECT_EQ(sim.constraints(body), BodyConstraints::FreezePositionX | BodyConstraints::FreezeRotation);
    const ColliderId collider = crate->getComponent<BoxCollider>()->handle();
    // The layer is written by name in the document and reaches the collider as its index, here 9
    // for Projectile.
    EXPECT_EQ(sim.colliderLayer(collider), 9u);
    auto hit = physics->raycast(vec3(0, 20, 0), vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    // The top face is at 5 + 1 + 1 = 7: entity height, centre offset and half the box's height. No
    // step has run, so nothing has moved.
    EXPECT_NEAR(hit->point.y, 7.f, 1e-3f) << "a 2 m box centred 1 m above the crate's origin";

    // Reuses the document that just loaded with a single field spoiled, so the constraint name is
    // the only cause for the error.
    doc["entities"][0]["components"]["Rigidbody"]["constraints"] = Json::array({"FreezeEverything"});
    EXPECT_NE(scenes->loadDocument(doc, "bad.json").find("unknown constraint \"FreezeEverything\""),
              std::string::npos);
}

// A full set of three axes is written as its group name, and bits left over get their own names
// after it. The order comes from the writer and not from how the mask was built: FreezePositionZ
// with FreezeRotation puts the group first.
TEST(PhysicsConstraintNames, WriteTheShortestListOfNames) {
    struct Case {
        BodyConstraints bits;
        const char* json;
    };
    const Case cases[] = {
        {BodyConstraints::None, R"(["None"])"},
        {BodyConstraints::FreezeAll, R"(["FreezeAll"])"},
        {BodyConstraints::FreezePosition | BodyConstraints::FreezeRotationX,
         R"(["FreezePosition","FreezeRotationX"])"},
        {BodyConstraints::FreezePositionZ | BodyConstraints::FreezeRotation,
         R"(["FreezeRotation","FreezePositionZ"])"},
    };
    for (const Case& c : cases) {
        const Json written = Codec<BodyConstraints>::write(c.bits);
        EXPECT_EQ(written.dump(), c.json);
        BodyConstraints back{};
        ReadContext ctx;
        // Reading the written text back must give the same bits, so shortening to group names
        // loses nothing.
        EXPECT_EQ(Codec<BodyConstraints>::read(written, back, ctx), "");
        EXPECT_EQ(back, c.bits) << c.json;
    }
}

} // namespace
} // namespace tf::physcomp
