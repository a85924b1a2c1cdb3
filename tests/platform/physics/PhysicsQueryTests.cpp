// Layers (names, masks, the collision matrix) and the queries they filter: ray casts and
// sphere overlaps.
#include "PhysicsTestWorld.h"

#include "platform/core/Log.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>

namespace tf::phystest {
namespace {

// Drives a PhysicsWorld directly, without entities, and checks which colliders can touch and which
// a query returns. Layer rules act in two separate ways: the collision matrix decides between
// pairs of colliders during a step, while a mask passed to a query filters that query's results.
// The layer tests change the matrix or a collider's layer between steps and count the events that
// follow. The shape tests compare hit distances and overlap radii with values worked out by hand,
// mostly in a new world for each case so that nothing else can be hit.
constexpr uint32_t kGround = 8, kProjectile = 9;

// Names three layers and moves the inherited ground from its own layer to kGround, so that a test
// can block or select the ground without touching layer 0, where colliders go by default.
struct PhysicsLayered : PhysicsTestWorld {
    PhysicsLayered() {
        std::array<std::string, 32> names;
        names[0] = "Default";
        names[kGround] = "Ground";
        names[kProjectile] = "Projectile";
        world.setLayerNames(names);
        world.setColliderLayer(ground, kGround);
    }
};

TEST_F(PhysicsLayered, MasksComeFromNamesAndUnknownNamesAreErrors) {
    // A mask has one bit per layer: layers 8 and 9 give 256 + 512 = 768.
    EXPECT_EQ(world.layerMask({"Ground", "Projectile"}), (1u << kGround) | (1u << kProjectile));
    EXPECT_EQ(world.layerIndex("Projectile"), int(kProjectile));
    LogCapture log;
    EXPECT_EQ(world.layerMask({"Ground", "Grund"}), 1u << kGround);
    EXPECT_TRUE(log.contains("unknown layer name 'Grund'"));
    EXPECT_EQ(world.layerMask(std::vector<std::string>{""}), 0u);
    // One error for each of the two lookups that failed.
    EXPECT_EQ(log.countAtLeast(LogLevel::Error), 2);
}

TEST_F(PhysicsLayered, MatrixBlocksContactsAndTriggersBothWays) {
    // Set as (projectile, ground) and read back in the other order: the matrix must be symmetric.
    world.setLayersCollide(kProjectile, kGround, false);
    EXPECT_FALSE(world.layersCollide(kGround, kProjectile));
    // The gate is a trigger on the ground's layer, across the path of both balls. The blocked ball
    // must pass it unreported, the plain one must enter it once.
    ColliderId gate = staticBox(vec3(0, 2, 0), vec3(10, 0.5f, 10), kGround, true);
    BodyId shot = body(vec3(0, 4, 0));
    ColliderId s = sphere(shot, 0.25f, kProjectile);
    BodyId plain = body(vec3(3, 4, 0));
    ColliderId p = sphere(plain, 0.25f);
    int shotEvents = 0, gateEvents = 0;
    for (int i = 0; i < 100; ++i) {
        world.step(kDt);
        for (const auto* list : {&world.contactEvents(), &world.triggerEvents()})
            for (const ContactEvent& e : *list) {
                if (e.colliderA == s || e.colliderB == s) ++shotEvents;
                // The gate was made before the ball, so it is A of the pair.
                if (e.colliderA == gate && e.colliderB == p) ++gateEvents;
            }
    }
    EXPECT_EQ(shotEvents, 0);
    EXPECT_EQ(gateEvents, 1);
    EXPECT_LT(world.bodyPose(shot).position.y, -5.f) << "fell through the ground";
    EXPECT_NEAR(world.bodyPose(plain).position.y, 0.25f, 0.02f);

    // Changed while running: the resting ball now drops through as well.
    world.setLayersCollide(0, kGround, false);
    run(30);
    EXPECT_LT(world.bodyPose(plain).position.y, -0.5f);
}

// A pair that is let through again counts as a new touch and reports another enter event, whether
// the matrix changed or the collider's layer did.
TEST_F(PhysicsLayered, PairsAtRestComeBackWhenTheirLayersTouchAgain) {
    constexpr uint32_t kZone = 3;
    ColliderId zone = staticBox(vec3(0, 1, 0), vec3(4, 2, 4), kZone, true);
    BodyId b = body(vec3(0, 0.5f, 0));
    ColliderId c = box(b);
    // Blocked ahead of time for the layer changes further down. The box is still on layer 0, so
    // its first enter event is not affected.
    world.setLayersCollide(kProjectile, kZone, false);
    // The box rests inside the zone and nothing moves far enough to make the broadphase
    // look for pairs again: coming back is up to the world.
    EXPECT_EQ(countEvents(20, zone, true), 1);
    world.setLayersCollide(0, kZone, false);
    EXPECT_EQ(countEvents(5, zone, true), 0);
    world.setLayersCollide(0, kZone, true);
    EXPECT_EQ(countEvents(5, zone, true), 1);
    // Same effect as the matrix change, reached from the collider's side: its new layer may not
    // touch the zone.
    world.setColliderLayer(c, kProjectile);
    EXPECT_EQ(countEvents(5, zone, true), 0);
    world.setColliderLayer(c, 0);
    EXPECT_EQ(countEvents(5, zone, true), 1);
    // The ground stayed allowed for both layers the box was on, so it never lost its support.
    EXPECT_NEAR(world.bodyPose(b).position.y, 0.5f, 0.02f);
}

TEST_F(PhysicsLayered, CollidersOfOneBodyKeepTheirOwnLayers) {
    world.setLayersCollide(kProjectile, kGround, false);
    BodyId b = body(vec3(0, 2, 0));
    ColliderDesc d;
    d.body = b;
    d.layer = kProjectile;
    // Collider poses are relative to the body: this sphere hangs 1 m below the body's centre.
    d.pose.position = vec3(0, -1, 0);
    ColliderId low = world.addSphere(d, 0.25f); // would reach the ground first, but may not touch it
    d.layer = 0;
    d.pose.position = vec3(0, 0, 0);
    ColliderId high = world.addSphere(d, 0.25f);
    // Without this the body could tip over, and the lower sphere would no longer hang straight
    // below the upper one.
    world.setConstraints(b, BodyConstraints::FreezeRotation);
    run(150);
    // The upper sphere carries the body at its radius, 0.25, which leaves the lower one sunk in
    // the ground with its centre at -0.75.
    EXPECT_NEAR(world.bodyPose(b).position.y, 0.25f, 0.03f);
    // The upper sphere and the ground are both nearer to the ray's start, but the mask leaves them
    // out.
    EXPECT_EQ(world.raycast(vec3(0, 5, 0), vec3(0, -1, 0), 10.f, 1u << kProjectile)->collider, low);
    EXPECT_EQ(world.raycast(vec3(0, 5, 0), vec3(0, -1, 0), 10.f, 1u)->collider, high);
}

TEST_F(PhysicsLayered, MasksFilterRaysAndOverlaps) {
    ColliderId crate = staticBox(vec3(0, 1, 0), vec3(1), kProjectile);
    ColliderId zone = staticBox(vec3(0, 3, 0), vec3(1), 0, true);
    const vec3 top(0, 5, 0), down(0, -1, 0);
    // The zone is above the crate, so getting the crate shows that a ray skips triggers unless
    // asked for them.
    EXPECT_EQ(world.raycast(top, down, 10.f)->collider, crate);
    EXPECT_EQ(world.raycast(top, down, 10.f, ~0u, true)->collider, zone);
    EXPECT_EQ(world.raycast(top, down, 10.f, world.layerMask({"Ground"}))->collider, ground);
    EXPECT_FALSE(world.raycast(top, down, 10.f, 1u << 3));

    const vec3 mid(0, 0.3f, 0);
    // The sphere spans y -0.2 to 0.8, touching the ground at 0 and the crate's underside at 0.5.
    EXPECT_EQ(world.overlapSphere(mid, 0.5f), (std::vector<ColliderId>{ground, crate}));
    EXPECT_EQ(world.overlapSphere(mid, 0.5f, 1u << kProjectile), std::vector<ColliderId>{crate});
    // Reaches up from 2.4 into the zone, which begins at 2.5, and stays clear of the crate's top
    // at 1.5.
    EXPECT_EQ(world.overlapSphere(vec3(0, 2.6f, 0), 0.2f, ~0u, false), std::vector<ColliderId>{});
    EXPECT_EQ(world.overlapSphere(vec3(0, 2.6f, 0), 0.2f, ~0u, true), std::vector<ColliderId>{zone});
}

using PhysicsQueries = PhysicsTestWorld;

TEST_F(PhysicsQueries, RaycastFindsTheClosestHitAndItsDistance) {
    // Made in the order 15, 5, 10, so neither the first nor the last box made is the closest.
    staticBox(vec3(15, 2, 0), vec3(1));
    ColliderId nearBox = staticBox(vec3(5, 2, 0), vec3(1));
    ColliderId farBox = staticBox(vec3(10, 2, 0), vec3(1));
    auto hit = world.raycast(vec3(0, 2, 0), vec3(2, 0, 0), 100.f); // direction need not be unit
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, nearBox);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.x, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1.f, 1e-3f);
    EXPECT_FALSE(hit->body);

    // Stops 0.1 short of the near box's face at 4.5.
    EXPECT_FALSE(world.raycast(vec3(0, 2, 0), vec3(1, 0, 0), 4.4f));
    // Starts behind the near box, which ends at x 5.5.
    EXPECT_EQ(world.raycast(vec3(6, 2, 0), vec3(1, 0, 0), 100.f)->collider, farBox);
    // A direction of zero length is a miss, not an error.
    EXPECT_FALSE(world.raycast(vec3(0, 2, 0), vec3(0), 100.f));
    EXPECT_FALSE(world.raycast(vec3(0, 2, 0), vec3(-1, 0, 0), 100.f));
}

TEST_F(PhysicsQueries, RaysMeetEachShapeOnItsSurface) {
    // Each shape alone in a world; the ray's hit distance and normal, or a miss (distance < 0).
    struct Case {
        const char* name;
        ColliderShape shape;
        bool turned, onBody; // turned 45 degrees about y; on a body, offset from its centre
        vec3 from, dir;
        // For the turned box, half width 1 puts its corner on the x axis at 1.41421. At z 0.3 the
        // 45 degree face has come back to 1.41421 - 0.3 = 1.11421, so a ray from x 4 travels 4 -
        // 1.11421.
        float distance;
        // Need not be unit length, as it is normalized before comparing; unused for a miss.
        vec3 normal;
    } cases[] = {
        {"box face", ColliderShape::Box, false, false, {0, 5, 0}, {0, -1, 0}, 4.f, {0, 1, 0}},
        {"box side", ColliderShape::Box, false, false, {3, 0.5f, 0}, {-1, 0, 0}, 2.f, {1, 0, 0}},
        {"box passed by", ColliderShape::Box, false, false, {3, 1.01f, 0}, {-1, 0, 0}, -1, {}},
        {"turned box", ColliderShape::Box, true, false, {4, 0, 0.3f}, {-1, 0, 0}, 4.f - 1.11421f,
         {0.70711f, 0, 0.70711f}},
        {"sphere", ColliderShape::Sphere, false, false, {0, 0, -6}, {0, 0, 1}, 5.f, {0, 0, -1}},
        {"sphere grazed", ColliderShape::Sphere, false, false, {0, 0.99f, -6}, {0, 0, 1}, 6.f - 0.14107f,
         {0, 0.99f, -0.14107f}},
        {"capsule side", ColliderShape::Capsule, false, false, {5, 0, 0}, {-1, 0, 0}, 4.f, {1, 0, 0}},
        {"capsule cap", ColliderShape::Capsule, false, false, {0, 9, 0}, {0, -1, 0}, 6.5f, {0, 1, 0}},
        {"capsule on a body", ColliderShape::Capsule, false, true, {0, 12, 0}, {0, -1, 0}, 6.5f, {0, 1, 0}},
        {"start inside", ColliderShape::Box, false, false, {0, 0.5f, 0}, {0, 1, 0}, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        ColliderDesc d;
        if (c.turned) d.pose.rotation = glm::angleAxis(glm::quarter_pi<float>(), vec3(0, 1, 0));
        if (c.onBody) {
            BodyDesc bd;
            // The capsule is 5 tall, so its top is at 3 + 2.5 = 5.5 and the ray from y 12 travels
            // 6.5, the same as for the free capsule hit from y 9.
            bd.pose.position = vec3(0, 3, 0);
            bd.kinematic = true;
            d.body = w.createBody(bd);
            d.pose.position = vec3(0, 0, 0);
        }
        ColliderId id = c.shape == ColliderShape::Box      ? w.addBox(d, vec3(2))
                        : c.shape == ColliderShape::Sphere ? w.addSphere(d, 1.f)
                                                           : w.addCapsule(d, 1.f, 5.f); // caps at +-1.5
        if (c.onBody) {
            // A second, offset collider makes the body's shape a compound of the two.
            ColliderDesc extra = d;
            // 10 m to the side, out of the ray's way, so the hit must still name the first
            // collider.
            extra.pose.position = vec3(10, 0, 0);
            w.addSphere(extra, 0.5f);
        }
        auto hit = w.raycast(c.from, c.dir, 50.f);
        if (c.distance < 0) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, id);
        EXPECT_NEAR(hit->distance, c.distance, 2e-3f);
        EXPECT_NEAR(glm::dot(hit->normal, glm::normalize(c.normal)), 1.f, 1e-3f);
        // Takes two end points where raycast takes a direction and a length. Ending 50 m along the
        // unit direction makes both cover the same stretch, so the distances must agree.
        auto segment = w.segmentCast(c.from, c.from + glm::normalize(c.dir) * 50.f);
        ASSERT_TRUE(segment);
        EXPECT_NEAR(segment->distance, c.distance, 2e-3f);
    }
}

TEST_F(PhysicsQueries, QueriesBetweenStepsFindBodiesWhereTheSolverSentThem) {
    // A resting crate is knocked away by a heavy ball: Bullet had predicted it would stay put.
    BodyId crate = body(vec3(0, 0.5f, 0));
    ColliderId c = box(crate);
    run(10);
    BodyId ball = body(vec3(-2, 0.5f, 0), 50.f);
    sphere(ball, 0.3f);
    world.setVelocity(ball, vec3(40, 0, 0));
    for (int i = 0; i < 20; ++i) {
        world.step(kDt);
        const vec3 at = world.bodyPose(crate).position;
        // A tiny probe at the crate's reported centre: if the query used a position well behind or
        // ahead of that pose, it would find nothing there.
        const std::vector<ColliderId> found = world.overlapSphere(at, 0.05f);
        EXPECT_NE(std::find(found.begin(), found.end(), c), found.end()) << "step " << i << " at x " << at.x;
        auto hit = world.raycast(at + vec3(0, 3, 0), vec3(0, -1, 0), 5.f);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, c) << "step " << i;
    }
    // Makes sure the crate was really knocked away; had it stayed put, the loop would prove
    // nothing.
    EXPECT_GT(world.bodyPose(crate).position.x, 2.f);
}

TEST_F(PhysicsQueries, OverlapIsExactAndOrderedByHandle) {
    // Each shape sits where a sphere reaches into its bounding box but not into the shape.
    struct Case {
        const char* name;
        ColliderShape shape;
        // For the capsule, the cap centre (0, 1.5) is sqrt(1 + 1) = 1.414 from the probe; less the
        // radius 1 that leaves 0.414, between 0.40 and 0.43.
        vec3 probe;
        float miss, touch; // radii just short of and just past the shape
    } cases[] = {
        {"box corner", ColliderShape::Box, {1.5f, 1.5f, 1.5f}, 0.85f, 0.88f},    // corner at 0.866
        {"sphere", ColliderShape::Sphere, {1.f, 1.f, 0.f}, 0.40f, 0.43f},        // 1.414 - 1
        {"capsule cap", ColliderShape::Capsule, {1.f, 2.5f, 0.f}, 0.40f, 0.43f}, // cap centre at y 1.5
        {"turned box", ColliderShape::Box, {1.1f, 0.f, 1.1f}, 0.54f, 0.58f},     // face 1.556 - 1 away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        ColliderDesc d;
        ColliderId id;
        if (c.shape == ColliderShape::Sphere) {
            id = w.addSphere(d, 1.f);
        } else if (c.shape == ColliderShape::Capsule) {
            id = w.addCapsule(d, 1.f, 5.f); // caps centred at y = +-1.5
        } else {
            // The case is picked by its name, so renaming it in the table would quietly test an
            // unturned box.
            if (std::string(c.name) == "turned box")
                d.pose.rotation = glm::angleAxis(glm::quarter_pi<float>(), vec3(0, 1, 0));
            id = w.addBox(d, vec3(2));
        }
        EXPECT_TRUE(w.overlapSphere(c.probe, c.miss).empty());
        EXPECT_EQ(w.overlapSphere(c.probe, c.touch), std::vector<ColliderId>{id});
    }

    // Made in an order unlike their places, found in handle order.
    PhysicsWorld w;
    // Holds the handles in creation order, which is the order the overlap must return.
    std::vector<ColliderId> made;
    for (float x : {4.f, -3.f, 0.f, 2.f, -1.f}) {
        ColliderDesc d;
        d.pose.position = vec3(x, 0, 0);
        made.push_back(w.addSphere(d, 0.5f));
    }
    // The last collider belongs to a body and sits among the static ones, so neither its place nor
    // its kind may change the order.
    BodyId b = w.createBody();
    ColliderDesc d;
    d.body = b;
    d.pose.position = vec3(1, 0, 0);
    made.push_back(w.addBox(d, vec3(0.5f)));
    EXPECT_EQ(w.overlapSphere(vec3(0.5f, 0, 0), 10.f), made);
}

} // namespace
} // namespace tf::phystest
