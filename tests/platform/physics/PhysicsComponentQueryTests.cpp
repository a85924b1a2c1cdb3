// Layers from the project settings, queries through the system and the static helpers, and
// collider shapes that follow the entity (position, scale, renderer mesh).
#include "PhysicsSceneFixture.h"

#include "platform/core/Log.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"

namespace tf::physcomp {
namespace {

using PhysicsComponentQueries = PhysicsScene;

// Builds small scenes of entities and checks what ray casts and sphere overlaps report, worked out
// by hand from positions and sizes. Queries go through the PhysicsSystem or through the static
// Physics functions, which take the world instead; both answer with entities and colliders. The
// shared ground has its top at y = 0, and frames(n) advances n fixed steps of 0.02 s. A transform
// changed by code reaches the queries after a sync, so the order of move, sync and query matters
// in these tests.
TEST_F(PhysicsComponentQueries, TheProjectsLayerMatrixBlocksContacts) {
    Entity* ghost = ball("Ghost", vec3(0, 2, 0), 10);
    Entity* solid = ball("Solid", vec3(3, 2, 0));
    // 100 frames are 2 s, long enough to fall about 19.6 m: the ghost ends far below -2, while the
    // solid ball stops with its centre one radius (0.5) above the ground.
    frames(100);
    EXPECT_LT(ghost->transform().position().y, -2.f) << "Ghost never touches Ground";
    EXPECT_TRUE(log(ghost).contacts.empty());
    EXPECT_NEAR(solid->transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(log(solid).contacts.size(), 1u);
    EXPECT_FALSE(physics->layersCollide(10, 8));
    // Layer 9 is in no ignored pair of the project, so it keeps colliding with the ground.
    EXPECT_TRUE(physics->layersCollide(9, 8));
}

// The tops of the stacked shapes, ground 0, target 2.5 and trigger zone 5.5, tell from the hit
// height which one a ray met.
TEST_F(PhysicsComponentQueries, MasksFilterRaysAndOverlaps) {
    Entity* target = entityAt("Target", vec3(0, 2, 0));
    target->setLayer(9);
    auto* targetBox = target->addComponent<BoxCollider>();
    Entity* zone = entityAt("Zone", vec3(0, 5, 0));
    auto* zoneBox = zone->addComponent<BoxCollider>();
    zoneBox->setTrigger(true);

    struct RayCase {
        const char* name;
        LayerMask mask;
        bool triggers;
        // Null means that the ray must miss.
        Entity* expected;
        float y;
    };
    const RayCase rays[] = {
        {"every layer", kAllLayers, true, zone, 5.5f},
        {"every layer, no triggers", kAllLayers, false, target, 2.5f},
        {"Ground only", physics->layerMask({"Ground"}), true, ground, 0.f},
        {"Ghost only", physics->layerMask({"Ghost"}), true, nullptr, 0.f},
    };
    for (const RayCase& c : rays) {
        // The direction has length 2, yet the distance below is in metres: the zone's top at 5.5
        // is 10 - 5.5 = 4.5 away.
        auto hit = Physics::raycast(world, vec3(0, 10, 0), vec3(0, -2, 0), 100, c.mask, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(hit) << c.name;
            continue;
        }
        ASSERT_TRUE(hit) << c.name;
        EXPECT_EQ(hit->entity, c.expected->id()) << c.name;
        EXPECT_NEAR(hit->point.y, c.y, 1e-3f) << c.name;
        EXPECT_NEAR(hit->distance, 10 - c.y, 1e-3f) << c.name;
        EXPECT_NEAR(hit->normal.y, 1.f, 1e-4f) << c.name;
        // None of the three hit entities has a Rigidbody, so the hit must not name one.
        EXPECT_FALSE(hit->rigidbody) << c.name;
    }
    EXPECT_FALSE(physics->raycast(vec3(0, 10, 0), vec3(0, -1, 0), 4.f, kAllLayers, false))
        << "the target is 7.5 m away";

    // The sphere spans y -0.2 to 2.2, reaching the ground at 0 and the target's underside at 1.5.
    // The comparison is order-sensitive: the ground's collider was made first.
    EXPECT_EQ(physics->overlapSphere(vec3(0, 1, 0), 1.2f),
              (std::vector<Collider*>{groundCollider, targetBox}));
    EXPECT_EQ(Physics::overlapSphere(world, vec3(0, 1, 0), 1.2f, Physics::layerMask(world, {"Projectile"})),
              (std::vector<Collider*>{targetBox}));
    EXPECT_TRUE(physics->overlapSphere(vec3(0, 3.6f, 0), 0.5f).empty()) << "between the target and the zone";

    LogCapture logs;
    EXPECT_EQ(physics->layerMask({"Ground", "Nope"}).value, 1u << 8) << "an unknown name adds nothing";
    EXPECT_TRUE(logs.contains("Nope"));
    EXPECT_EQ(Physics::nameToLayer(world, "Ghost"), 10);
    EXPECT_EQ(Physics::layerToName(world, 9), "Projectile");
}

TEST_F(PhysicsComponentQueries, MovesMadeByCodeReachQueriesWithTheNextSync) {
    Entity* post = entityAt("Post", vec3(0, 1, 0));
    post->addComponent<BoxCollider>()->setSize(vec3(1, 2, 1));
    Entity* b = ball("Ball", vec3(0, 10, 0));
    // A miss gives an empty id, which equals no entity's id.
    auto downAt = [&](float x) {
        auto hit = physics->raycast(vec3(x, 20, 0), vec3(0, -1, 0));
        return hit ? hit->entity : EntityId{};
    };
    // Puts both entities into the simulation first, so that what follows tests moves and not
    // creation.
    frames(1);

    post->transform().setPosition(vec3(20, 1, 0));
    b->transform().setPosition(vec3(-20, 1, 0));
    EXPECT_EQ(downAt(20), ground->id()) << "queries see the last step's world";
    physics->syncTransforms();
    EXPECT_EQ(downAt(20), post->id());
    EXPECT_EQ(downAt(-20), b->id());
    auto atBall = physics->raycast(vec3(-20, 10, 0), vec3(0, -1, 0));
    ASSERT_TRUE(atBall);
    EXPECT_EQ(atBall->rigidbody, rb(b).id());
    // Both the post and the ball started at x = 0, so hitting the ground here shows that neither
    // left a shape behind.
    EXPECT_EQ(downAt(0), ground->id());

    physics->setAutoSyncTransforms(true);
    post->transform().setPosition(vec3(0, 1, 0));
    // There is no sync or frame between the move and this query.
    EXPECT_EQ(downAt(0), post->id()) << "with auto sync every query pushes moves first";
}

TEST_F(PhysicsComponentQueries, ShapesFollowTheEntitysScaleAndRenderer) {
    Entity* slab = entityAt("Slab", vec3(30, 0.5f, 0));
    // The unit box becomes 4 wide, x 28 to 32, so a ray at 31.9 hits it. At scale 2 it spans 29 to
    // 31 and the same ray passes.
    slab->transform().setLocalScale(vec3(4, 1, 4));
    slab->addComponent<BoxCollider>();
    auto edge = physics->raycast(vec3(31.9f, 10, 0), vec3(0, -1, 0));
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->entity, slab->id());
    slab->transform().setLocalScale(vec3(2, 1, 2));
    physics->syncTransforms();
    edge = physics->raycast(vec3(31.9f, 10, 0), vec3(0, -1, 0));
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->entity, ground->id()) << "the box shrank with its entity";

    // A ramp from its renderer's plane, and a ball resting on it.
    Entity* deck = entityAt("Deck", vec3(50, 1, 0));
    deck->transform().setLocalScale(vec3(10, 1, 10));
    deck->addComponent<MeshRenderer>()->mesh = PrimitiveShape::Plane;
    deck->addComponent<MeshCollider>();
    // x 53 lies past the ground's edge at 50, so only the deck can hold the ball. It rests one
    // radius above the deck: 1 + 0.5.
    Entity* b = ball("Ball", vec3(53, 3, 2));
    frames(100);
    EXPECT_NEAR(b->transform().position().y, 1.5f, 0.02f);
    ASSERT_EQ(log(b).contacts.size(), 1u);
    EXPECT_EQ(log(b).contacts[0].otherEntity, deck->id());

    // Explicit triangles: one big one over the origin at 3 m.
    Entity* roof = entityAt("Roof", vec3(0, 3, 0));
    // In this index order the triangle's edges give a normal pointing down, so the ray from above
    // meets its other side and must still hit.
    roof->addComponent<MeshCollider>()->setMesh({{-5, 0, -5}, {5, 0, -5}, {0, 0, 5}}, {0, 1, 2});
    auto top = physics->raycast(vec3(0, 10, 0), vec3(0, -1, 0));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->entity, roof->id());
    EXPECT_NEAR(top->point.y, 3.f, 1e-3f);
}

TEST_F(PhysicsComponentQueries, BadMeshesAreLeftOutWithOneError) {
    struct Case {
        const char* name;
        std::vector<vec3> vertices;
        std::vector<int> indices;
        const char* message;
    };
    const Case cases[] = {
        {"nothing", {}, {}, "no vertices and no MeshRenderer"},
        {"index out of range",
         {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
         {0, 1, 3},
         "index 3 is outside its 3 vertices"},
        {"partial triangle", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}, "do not make whole triangles"},
    };
    for (const Case& c : cases) {
        // A new capture for each case starts the message counts from zero.
        LogCapture logs;
        Entity* e = entityAt(c.name, vec3(0, 5, 0));
        // While the entity is inactive the collider can be given its mesh, so activation sees the
        // case's data and not a half-made collider.
        e->setActive(false);
        auto* mesh = e->addComponent<MeshCollider>();
        mesh->setMesh(c.vertices, c.indices);
        e->setActive(true);
        EXPECT_FALSE(mesh->handle()) << c.name;
        EXPECT_EQ(logs.count(c.message), 1) << c.name;
        // A further step must not add a second error.
        frames(1);
        EXPECT_EQ(logs.count(c.message), 1) << c.name << ": not retried every step";
    }
}

} // namespace
} // namespace tf::physcomp
