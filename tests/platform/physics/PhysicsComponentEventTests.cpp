// Contact and trigger enter events as the components receive them: once per pair, to the
// collider's entity and its body's entity, with each side's view of the pair, and never to a
// component that is gone or switched off by the time its turn comes.
#include "PhysicsSceneFixture.h"

#include "platform/core/SceneManager.h"

namespace tf::physcomp {
namespace {

using PhysicsComponentEvents = PhysicsScene;

TEST_F(PhysicsComponentEvents, LandingIsReportedOnceToBothSidesWithEachSidesView) {
    ground->addComponent<ContactLog>();
    Entity* b = ball("Ball", vec3(0, 2, 0));
    frames(150);

    ASSERT_EQ(log(b).contacts.size(), 1u);
    ASSERT_EQ(log(ground).contacts.size(), 1u);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.02f) << "the entity follows its body";

    const Collision& mine = log(b).contacts[0];
    EXPECT_EQ(mine.collider, b->getComponent<SphereCollider>()->id());
    EXPECT_EQ(mine.otherCollider, groundCollider->id());
    EXPECT_FALSE(mine.otherBody) << "the ground is static";
    EXPECT_EQ(mine.otherEntity, ground->id());
    EXPECT_EQ(mine.otherBodyEntity, ground->id());
    ASSERT_FALSE(mine.contacts.empty());
    for (const ContactPoint& p : mine.contacts) {
        EXPECT_NEAR(p.point.y, 0.f, 0.05f);
        EXPECT_GT(p.normal.y, 0.99f) << "normals point out of the other collider into this one";
    }
    // The ball fell 1.5 m: the ground came at it at sqrt(2 g h) = 5.4 m/s, upwards.
    EXPECT_NEAR(mine.relativeVelocity.y, 5.4f, 0.3f);

    const Collision& theirs = log(ground).contacts[0];
    EXPECT_EQ(theirs.collider, groundCollider->id());
    EXPECT_EQ(theirs.otherCollider, mine.collider);
    EXPECT_EQ(theirs.otherBody, rb(b).id());
    EXPECT_EQ(theirs.otherEntity, b->id());
    EXPECT_EQ(theirs.otherBodyEntity, b->id());
    ASSERT_EQ(theirs.contacts.size(), mine.contacts.size());
    EXPECT_LT(theirs.contacts[0].normal.y, -0.99f);
    EXPECT_NEAR(theirs.relativeVelocity.y, -5.4f, 0.3f);
    EXPECT_EQ(physics->stats().contacts, 1u);
}

TEST_F(PhysicsComponentEvents, ChildCollidersBelongToTheNearestBodyAbove) {
    ground->addComponent<ContactLog>();
    Entity* body = entityAt("Body", vec3(0, 3, 0));
    body->addComponent<ContactLog>();
    Rigidbody* r = body->addComponent<Rigidbody>();
    r->setConstraints(BodyConstraints::FreezeRotation);   // it stands on a foot below its centre
    Entity* foot = entityAt("Foot", vec3(0, 2, 0), body); // 1 m below the body's origin
    foot->addComponent<ContactLog>();
    auto* footBox = foot->addComponent<BoxCollider>();
    EXPECT_EQ(footBox->attachedRigidbody(), r);
    frames(150);

    // The body stands on its foot: origin 1 m above the foot's centre, 0.5 m above the ground.
    EXPECT_NEAR(body->transform().position().y, 1.5f, 0.03f);
    EXPECT_NEAR(foot->transform().position().y, 0.5f, 0.03f);
    ASSERT_EQ(log(foot).contacts.size(), 1u);
    ASSERT_EQ(log(body).contacts.size(), 1u) << "the body's entity hears of its colliders' contacts";
    EXPECT_EQ(log(body).contacts[0].collider, footBox->id());
    ASSERT_EQ(log(ground).contacts.size(), 1u);
    const Collision& g = log(ground).contacts[0];
    EXPECT_EQ(g.otherCollider, footBox->id());
    EXPECT_EQ(g.otherBody, r->id());
    EXPECT_EQ(g.otherEntity, foot->id());
    EXPECT_EQ(g.otherBodyEntity, body->id());

    // Without the body the foot is static where it stands; a falling ball lands on it.
    world.destroy(r);
    frames(1);
    EXPECT_EQ(footBox->attachedRigidbody(), nullptr);
    Entity* b = ball("Ball", vec3(0, 3, 0));
    frames(150);
    EXPECT_NEAR(b->transform().position().y, 1.5f, 0.03f);
    EXPECT_EQ(log(foot).contacts.size(), 2u);

    // Put under another body, it joins that body at its offset.
    Entity* cart = entityAt("Cart", vec3(5, 4, 0));
    Rigidbody* cartBody = cart->addComponent<Rigidbody>();
    cartBody->setConstraints(BodyConstraints::FreezeRotation);
    foot->transform().setParent(cart);
    foot->transform().setLocalPosition(vec3(0, -1, 0));
    frames(1);
    EXPECT_EQ(footBox->attachedRigidbody(), cartBody);
    frames(150);
    EXPECT_NEAR(foot->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(cart->transform().position().y, 1.5f, 0.03f) << "the cart fell and stands on its new foot";
}

TEST_F(PhysicsComponentEvents, TriggerEntryIsReportedOnceAndStopsNothing) {
    Entity* volume = entityAt("Volume", vec3(0, 3, 0));
    auto* zone = volume->addComponent<BoxCollider>();
    zone->setSize(vec3(4, 2, 4));
    zone->setTrigger(true);
    volume->addComponent<ContactLog>();
    Entity* b = ball("Ball", vec3(0, 6, 0));
    frames(200);

    ASSERT_EQ(log(volume).triggers.size(), 1u);
    EXPECT_EQ(log(volume).triggers[0].otherBody, rb(b).id());
    ASSERT_EQ(log(b).triggers.size(), 1u);
    EXPECT_EQ(log(b).triggers[0].otherCollider, zone->id());
    EXPECT_TRUE(log(volume).contacts.empty());
    EXPECT_EQ(log(b).contacts.size(), 1u) << "the ball fell through the volume onto the ground";
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(physics->stats().triggers, 1u);
}

/// What the ground's contact handler does to the ball before the ball's side is told.
struct Interference {
    const char* name;
    void (*act)(World& world, Entity& ball);
};

class EventsAfterInterference : public PhysicsScene, public ::testing::WithParamInterface<Interference> {};

TEST_P(EventsAfterInterference, ReachNoComponentThatIsGoneOrOff) {
    // The ground's collider was made first, so its side of the landing is told first.
    ground->addComponent<ContactLog>();
    Entity* b = ball("Ball", vec3(0, 1, 0));
    auto ballJournal = log(b).journal, groundJournal = log(ground).journal;
    const EntityId ballId = b->id();
    log(ground).onNextContact = [&](const Collision&) {
        if (Entity* e = world.get(ballId)) GetParam().act(world, *e);
    };
    frames(60);
    EXPECT_EQ(*groundJournal, std::vector<std::string>{"Ground contact"});
    EXPECT_TRUE(ballJournal->empty())
        << "the ball's log heard: " << (ballJournal->empty() ? "" : ballJournal->front());
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsComponentEvents, EventsAfterInterference,
    ::testing::Values(Interference{"Deactivated", [](World&, Entity& e) { e.setActive(false); }},
                      Interference{
                          "LogDisabled",
                          [](World&, Entity& e) { e.getComponent<ContactLog>()->setEnabled(false); }},
                      // Destroyed on the spot, with the scene it belongs to.
                      Interference{"SceneUnloaded", [](World& w, Entity& e) { w.unloadScene(e.sceneId()); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsComponentEvents, DestroyedCollidersLeaveTheSimulation) {
    Entity* shelf = entityAt("Shelf", vec3(0, 2, 0));
    shelf->addComponent<BoxCollider>()->setSize(vec3(4, 0.2f, 4));
    shelf->addComponent<ContactLog>();
    auto shelfJournal = log(shelf).journal;
    Entity* b = ball("Ball", vec3(0, 4, 0));
    world.destroy(shelf);
    frames(150);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.02f) << "the ball fell through where the shelf was";
    EXPECT_TRUE(shelfJournal->empty());
    EXPECT_EQ(log(b).contacts.size(), 1u);
    EXPECT_EQ(log(b).contacts[0].otherEntity, ground->id());
}

} // namespace
} // namespace tf::physcomp
