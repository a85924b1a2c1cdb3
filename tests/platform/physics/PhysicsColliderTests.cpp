// Colliders: reshaping while running, several on one body, static ones moved by code, meshes,
// and bad shape input.
#include "PhysicsTestWorld.h"

#include "platform/core/Log.h"

#include <glm/gtc/constants.hpp>

namespace tf::phystest {
namespace {

using PhysicsColliders = PhysicsTestWorld;

// The height counts the round ends, so a capsule of height 2 and radius 0.5 rests with its origin
// at y = 1. Frozen rotation keeps it upright; if it could tip over, the heights checked below
// would no longer follow from its shape.
TEST_F(PhysicsColliders, CapsuleReshapedWhileRunningStandsAccordingly) {
    BodyDesc d;
    d.pose.position = vec3(0, 1, 0);
    d.constraints = BodyConstraints::FreezeRotation;
    BodyId b = world.createBody(d);
    ColliderDesc cd;
    cd.body = b;
    ColliderId cap = world.addCapsule(cd, 0.5f, 2.f);
    run(50);
    ASSERT_NEAR(world.bodyPose(b).position.y, 1.f, 0.02f);

    // The expected origin is half the height minus the centre's y offset: 4 / 2 - 0 = 2 for the
    // tall case, and 2 / 2 - 1 = 0 where the shape sits wholly above the origin.
    struct Case {
        float height;
        vec3 centre;
        float originY; // where the body's origin ends up
    } cases[] = {
        {4.f, vec3(0), 2.f},       // taller: rises
        {1.f, vec3(0), 0.5f},      // shorter than its width: a ball
        {2.f, vec3(0, 1, 0), 0.f}, // shape above the origin
        {3.f, vec3(0), 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height);
        world.setCapsule(cap, 0.5f, c.height, c.centre);
        run(100);
        EXPECT_NEAR(world.bodyPose(b).position.y, c.originY, 0.03f);
    }
    // The last case left the centre at zero, so a lying capsule rests with its origin one radius,
    // 0.5, above the ground.
    world.setCapsuleDirection(cap, Axis::Z); // lying down
    run(100);
    EXPECT_NEAR(world.bodyPose(b).position.y, 0.5f, 0.03f);
    EXPECT_EQ(countEvents(10, cap), 0) << "reshaping keeps the touch with the ground";
}

TEST_F(PhysicsColliders, CollidersOfOneBodyMoveWithItAndAnswerForThemselves) {
    BodyDesc d;
    d.pose.position = vec3(0, 3, 0);
    d.pose.rotation = glm::angleAxis(glm::half_pi<float>(), vec3(0, 1, 0));
    BodyId b = world.createBody(d);
    // One descriptor serves both colliders; only the pose and the userId change between the two
    // calls, and the userId is what tells them apart in query results.
    ColliderDesc cd;
    cd.body = b;
    cd.pose.position = vec3(-1, 0, 0);
    cd.userId = 1;
    ColliderId left = world.addBox(cd, vec3(0.5f));
    cd.pose.position = vec3(1, 0, 0);
    cd.userId = 2;
    ColliderId right = world.addSphere(cd, 0.25f);

    // Turned a quarter about y, the body's local +x points along world -z.
    auto hit = world.raycast(vec3(0, 10, -1), vec3(0, -1, 0), 20.f);
    // The sphere's local (1, 0, 0) is world z = -1 at height 3, so a ray straight down meets its
    // top at 3 + 0.25.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, right);
    EXPECT_EQ(hit->userId, 2u);
    EXPECT_EQ(hit->body, b);
    EXPECT_NEAR(hit->point.y, 3.25f, 1e-3f);
    // The box's local (-1, 0, 0) lands at world z = +1 by the same turn.
    EXPECT_EQ(world.overlapSphere(vec3(0, 3, 1), 0.3f), std::vector<ColliderId>{left});
    EXPECT_NEAR(world.colliderWorldPose(left).position.z, 1.f, 1e-4f);

    run(150);
    // The box is given by its full size, so its half height 0.25 equals the sphere's radius and
    // both ends lie level.
    EXPECT_NEAR(world.bodyPose(b).position.y, 0.25f, 0.03f) << "the box end rests on the ground";
    EXPECT_NEAR(world.colliderWorldPose(right).position.y, 0.25f, 0.05f);

    // Moving a collider on its body reshapes the body.
    world.setColliderPose(left, vec3(-2, 0, 0), quat(1, 0, 0, 0));
    // With the same quarter turn, local (-2, 0, 0) is two metres along world +z. No step runs in
    // between, so the query has to see the new offset at once.
    EXPECT_EQ(world.overlapSphere(world.bodyPose(b).position + vec3(0, 0, 2), 0.1f),
              std::vector<ColliderId>{left});
    run(50);
    EXPECT_NEAR(world.colliderWorldPose(left).position.y, 0.25f, 0.03f);

    // A disabled one is gone from queries while the other stays.
    world.setColliderEnabled(left, false);
    EXPECT_TRUE(world.overlapSphere(world.colliderWorldPose(left).position, 0.1f).empty());
    EXPECT_EQ(world.overlapSphere(world.colliderWorldPose(right).position, 0.1f),
              std::vector<ColliderId>{right});
}

TEST_F(PhysicsColliders, StaticColliderMovedByCodeWakesWhatRestedOnIt) {
    // The shelf's top is at 2 + 0.1 = 2.1, so a box with a half height of 0.5 starts at 2.6
    // already resting on it.
    ColliderId shelf = staticBox(vec3(0, 2, 0), vec3(4, 0.2f, 4));
    BodyId b = body(vec3(0, 2.6f, 0));
    box(b);
    run(200);
    // The body has to be asleep before the shelf goes, or the fall below would not show that the
    // move woke it.
    ASSERT_TRUE(world.isSleeping(b));
    world.setColliderPose(shelf, vec3(20, 2, 0), quat(1, 0, 0, 0));
    EXPECT_EQ(world.colliderWorldPose(shelf).position, vec3(20, 2, 0));
    EXPECT_EQ(world.raycast(vec3(20, 5, 0), vec3(0, -1, 0), 10.f)->collider, shelf);
    run(100);
    // A body left asleep would still hang at 2.6.
    EXPECT_NEAR(world.bodyPose(b).position.y, 0.5f, 0.02f);
}

TEST_F(PhysicsColliders, StaticMeshHoldsBodiesAndAnswersQueries) {
    // A 10 x 10 floor at y = 1, wound either way: both faces hold.
    std::vector<vec3> v = {{-5, 1, -5}, {5, 1, -5}, {5, 1, 5}, {-5, 1, 5}};
    ColliderDesc d;
    d.userId = 42;
    // Triangle 0, 1, 2 is wound to face down and 0, 3, 2 to face up. They share the diagonal x =
    // z, and the ball dropped at (1, 1) comes down right on that edge.
    ColliderId mesh = world.addMesh(d, v, {0, 1, 2, 0, 3, 2});
    ASSERT_TRUE(mesh);
    BodyId b = body(vec3(1, 3, 1));
    sphere(b, 0.5f);
    run(150);
    EXPECT_NEAR(world.bodyPose(b).position.y, 1.5f, 0.03f);

    auto below = world.raycast(vec3(-2, 0.5f, 0), vec3(0, 1, 0), 5.f);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->collider, mesh);
    EXPECT_NEAR(below->distance, 0.5f, 1e-3f);
    EXPECT_NEAR(below->normal.y, -1.f, 1e-3f) << "the normal faces the ray";
    // The mesh is a surface at y = 1: a query sphere of radius 0.5 reaches it from 0.4 above but
    // not from 0.6.
    EXPECT_EQ(world.overlapSphere(vec3(-2, 1.4f, -2), 0.5f), std::vector<ColliderId>{mesh});
    EXPECT_TRUE(world.overlapSphere(vec3(-2, 1.6f, -2), 0.5f).empty());
}

TEST_F(PhysicsColliders, BadShapeInputIsLoggedAndSurvived) {
    LogCapture log;
    ColliderDesc d;
    // Two vertices allow indices 0 and 1, so index 2 is refused; a refused mesh gives an id that
    // tests false.
    EXPECT_FALSE(world.addMesh(d, {{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}));
    EXPECT_TRUE(log.contains("past its 2 vertices"));
    EXPECT_FALSE(world.addMesh(d, {{0, 0, 0}}, {0, 0}));
    EXPECT_TRUE(log.contains("three indices per triangle"));

    // One call carries two faults, and both are logged. Unlike a bad mesh, the box is still made,
    // with its layer set to 0.
    d.layer = 40;
    ColliderId c = world.addBox(d, vec3(-1, 1, 1));
    EXPECT_TRUE(log.contains("layer 40 is out of range"));
    EXPECT_TRUE(log.contains("too small or not finite"));
    EXPECT_EQ(world.colliderLayer(c), 0u);

    // The collider is a box, so setSphere has nothing to apply to and only logs.
    world.setSphere(c, 1.f, vec3(0));
    EXPECT_TRUE(log.contains("setSphere called on a collider of another shape"));

    BodyDesc bd;
    bd.mass = -3.f;
    BodyId b = world.createBody(bd);
    EXPECT_EQ(world.mass(b), 1.f);
    world.setMass(b, std::nanf(""));
    EXPECT_EQ(world.mass(b), 1.f);
    // One message for the negative mass at creation and one for the NaN given to setMass; after
    // both the mass reads 1.
    EXPECT_EQ(log.count("mass"), 2);
    // Stepping afterwards shows that the simulation still runs with what the bad input left
    // behind.
    run(2);
}

} // namespace
} // namespace tf::phystest
