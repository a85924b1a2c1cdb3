// Keys and boxes collected by the player's touch: who collects, what it pays, what it leaves.
#include "progression/PickupKeyBox.h"
#include "platform/core/ContentFile.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/packages/minimap/MapMarker.h"
#include "platform/store/Store.h"
#include "support/SceneHarness.h"
#include "support/Timeline.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace tf {
namespace {

// Drives a pickup by handing it made-up contacts, with no physics step involved. The fixture
// builds items, bodies and an effect prototype, and touch() sends a contact through the world to
// the item. Payment, effect and marker removal are checked right after the contact, while the
// item's removal needs simulated time to pass. The last test repeats this with items loaded from
// scene text, where references are resolved by name.
constexpr float kStep = 1 / 60.f;

class PickupKeyBoxTest : public ::testing::Test, public testsupport::WorldTimeline {
  protected:
    std::unique_ptr<Store> store = Store::openInMemory();
    Entity* effect = nullptr;

    void SetUp() override {
        step = kStep;
        world.setStore(store.get());
        // The prototype is a held root and is not found by the tag search, so effects() counts
        // spawned copies and starts at 0.
        effect = world.createHeldRoot("Sparkle", true);
        effect->setTag("Effect");
    }

    // A key or box as the scene has them: renderer, a first child, a map marker.
    PickupKeyBox* item(const std::string& tag, const vec3& where = vec3(4, 1, -2)) {
        Entity* e = world.createEntity(tag + "Item");
        e->setTag(tag);
        e->transform().setPosition(where);
        // The turn of 70 degrees makes a copied rotation visible: the effect's forward z would be
        // about 0.34 instead of 1.
        e->transform().setEulerAngles(vec3(0, 70, 0));
        e->addComponent<MeshRenderer>();
        // Must stay the first child, since the hidden-item test switches off child 0.
        world.createEntity("Glow", e);
        auto* pickup = e->addComponent<PickupKeyBox>();
        pickup->pickedItem = effect;
        pickup->mapMarker = e->addComponent<MapMarker>();
        return pickup;
    }

    Entity* body(const std::string& tag) {
        Entity* e = world.createEntity("Body");
        e->setTag(tag);
        return e;
    }

    // A contact from a collider on `collider` whose rigid body sits on `bodyEntity`.
    void touch(PickupKeyBox* p, Entity& collider, Entity* bodyEntity = nullptr) {
        Collision c;
        c.otherEntity = collider.id();
        // Without a separate body the collider's entity stands for both, as when a rigid body and
        // its collider share one entity.
        c.otherBodyEntity = (bodyEntity ? bodyEntity : &collider)->id();
        world.deliverContact(p->entity(), c, false);
    }

    int effects() const { return int(world.findAllWithTag("Effect").size()); }
};

TEST_F(PickupKeyBoxTest, BoxPaysIntoCashAndKeyPaysNothing) {
    struct Case {
        const char* tag;
        int cashBefore, cashAfter;
    };
    // The last case would pass the 32-bit limit, as INT_MAX - 10 + 1000 does not fit, so the
    // balance stops at INT_MAX. The key case starts from 250 to show that the balance is kept and
    // not reset.
    for (Case c : {Case{"Box", 0, 1000}, Case{"Box", 250, 1250}, Case{"Key", 250, 250},
                   Case{"Box", INT_MAX - 10, INT_MAX}}) {
        SCOPED_TRACE(std::string(c.tag) + " with cash " + std::to_string(c.cashBefore));
        store->setInt("Cash", c.cashBefore);
        // No frame runs between contact and check, so the payment has to happen inside the contact
        // itself.
        touch(item(c.tag), *body("PlayerCar"));
        EXPECT_EQ(store->getInt("Cash"), c.cashAfter);
    }
}

TEST_F(PickupKeyBoxTest, CollectingSpawnsTheEffectRemovesTheMarkerAndGoesAfterAFifthOfASecond) {
    PickupKeyBox* key = item("Key", vec3(4, 1, -2));
    // The id is kept because the component pointer must not be used once the item is destroyed.
    // Looking the id up then gives null.
    EntityId keyId = key->entity().id();
    MapMarker* marker = key->mapMarker.get();
    touch(key, *body("Player"));

    ASSERT_EQ(effects(), 1);
    Entity* spark = world.findAllWithTag("Effect")[0];
    EXPECT_EQ(spark->transform().position(), vec3(4, 1, -2));
    EXPECT_NEAR(spark->transform().forward().z, 1, 1e-5) << "the effect takes no rotation from the item";
    EXPECT_TRUE(marker->removing());
    EXPECT_FALSE(marker->shown()) << "the marker leaves the map at once";
    EXPECT_TRUE(key->collected());

    runFor(0.15f);
    EXPECT_EQ(world.findAllWithTag("Key").size(), 1u) << "still counted before 0.2 s";
    // About 0.25 s have now passed since the touch, beyond the delay of 0.2 s.
    runFor(0.1f);
    EXPECT_TRUE(world.findAllWithTag("Key").empty());
    EXPECT_EQ(world.get(keyId), nullptr);
}

TEST_F(PickupKeyBoxTest, OnlyThePlayerFormsCollect) {
    struct Case {
        const char* tag;
        bool collects;
    };
    // Tags match whole and by case: "player" fails on its first letter, and "PlayerFlyCar" has the
    // right words in the wrong order.
    for (Case c : {Case{"Player", true}, Case{"PlayerCar", true}, Case{"PlayerCarFly", true},
                   Case{"PlayerFlyCar", false}, Case{"Enemy", false}, Case{"player", false},
                   Case{"Untagged", false}}) {
        SCOPED_TRACE(c.tag);
        store->setInt("Cash", 0);
        // Effects from earlier cases are still in the world, so the difference is checked and not
        // the total.
        int before = effects();
        PickupKeyBox* box = item("Box");
        touch(box, *body(c.tag));
        EXPECT_EQ(store->getInt("Cash"), c.collects ? 1000 : 0);
        EXPECT_EQ(effects() - before, c.collects ? 1 : 0);
        EXPECT_EQ(box->mapMarker->removing(), c.collects);
        EXPECT_EQ(box->collected(), c.collects);
    }
    // Well past the removal delay, the three collected boxes of the seven are gone and four
    // remain.
    runFor(0.5f);
    EXPECT_EQ(world.findAllWithTag("Box").size(), 4u) << "untouched boxes stay";
}

TEST_F(PickupKeyBoxTest, TheRigidBodysTagDecidesNotTheTouchingCollidersTag) {
    // The player's car: the body on the root, a wheel collider on an untagged child.
    Entity* car = body("PlayerCar");
    // The wheel keeps its default tag, so a check on the collider alone would miss this touch.
    Entity* wheel = world.createEntity("Wheel", car);
    touch(item("Box"), *wheel, car);
    EXPECT_EQ(store->getInt("Cash"), 1000);

    // An enemy carrying a collider that happens to be tagged like the player.
    Entity* tank = body("EnemyCar");
    Entity* decoy = world.createEntity("Decoy", tank);
    decoy->setTag("Player");
    touch(item("Box"), *decoy, tank);
    // Still the 1000 from the first box, so the second paid nothing.
    EXPECT_EQ(store->getInt("Cash"), 1000);

    // No body recorded at all: the collider's own entity is asked.
    Collision staticTouch;
    // The body id keeps its default here, unlike in touch(), which fills in both ids.
    staticTouch.otherEntity = body("Player")->id();
    PickupKeyBox* key = item("Key");
    world.deliverContact(key->entity(), staticTouch, false);
    EXPECT_TRUE(key->collected());
}

TEST_F(PickupKeyBoxTest, AHiddenItemIsStillCollected) {
    // Hidden the way the level controller hides keys and boxes until the enemies are gone.
    PickupKeyBox* box = item("Box");
    box->getComponent<MeshRenderer>()->setEnabled(false);
    // Child 0 is the glow. With it and the renderer off nothing is drawn, yet the item's entity
    // stays active and can take contacts.
    box->entity().transform().child(0)->setActive(false);
    touch(box, *body("PlayerCarFly"));
    EXPECT_EQ(store->getInt("Cash"), 1000);
    EXPECT_EQ(effects(), 1);
}

TEST_F(PickupKeyBoxTest, TouchedAgainBeforeItGoesPaysAndSpawnsOnce) {
    PickupKeyBox* box = item("Box");
    Entity* player = body("Player");
    Entity* car = body("PlayerCar");
    touch(box, *player);
    touch(box, *player); // same step: two contact points of one touch
    runFor(0.1f);
    // The item still exists 0.1 s after the first touch, so its collected state has to block the
    // second payment.
    touch(box, *car); // another form, still before the destruction
    EXPECT_EQ(store->getInt("Cash"), 1000);
    EXPECT_EQ(effects(), 1);
    // This makes 0.3 s since the first touch. The item goes on time even though it was touched
    // again.
    runFor(0.2f);
    EXPECT_TRUE(world.findAllWithTag("Box").empty());
}

TEST_F(PickupKeyBoxTest, MissingEffectMarkerOrStoreAreSkipped) {
    LogCapture log;
    // Removed before the touch, so the box has no balance to pay into. The item() helper sets
    // effect and marker, which is why they are cleared after it.
    world.setStore(nullptr);
    PickupKeyBox* box = item("Box");
    box->pickedItem = nullptr;
    box->mapMarker = nullptr;
    touch(box, *body("Player"));
    EXPECT_TRUE(box->collected());
    EXPECT_EQ(effects(), 0);
    runFor(0.3f);
    EXPECT_TRUE(world.findAllWithTag("Box").empty()) << "the item still goes";
    EXPECT_EQ(log.countAtLeast(LogLevel::Error), 0);
}

using PickupKeyBoxScene = testsupport::SceneHarness;

TEST_F(PickupKeyBoxScene, AKeyAndABoxAsASceneAuthorsThem) {
    step = kStep;
    // "#Sparkle" names a template to copy, while "Key0" and "Box0" name entities in the scene,
    // here the item that carries the marker.
    load(R"({
      "templates": {
        "Sparkle": {"tag": "Effect", "components": {"ParticleSystem": {"loop": false, "duration": 0.5}}}
      },
      "entities": [
        {"name": "Key0", "tag": "Key", "position": [12, 0.5, 40],
         "components": {"MeshRenderer": {"mesh": "Cylinder"}, "MapMarker": {"icon": "key"},
                        "PickupKeyBox": {"pickedItem": "#Sparkle", "mapMarker": "Key0"}},
         "children": [{"name": "Glow"}]},
        {"name": "Box0", "tag": "Box", "position": [-8, 0.5, 25],
         "components": {"MeshRenderer": {"mesh": "Box"}, "MapMarker": {"icon": "box"},
                        "PickupKeyBox": {"pickedItem": "#Sparkle", "mapMarker": "Box0"}},
         "children": [{"name": "Glow"}]},
        {"name": "PlayerCar", "tag": "PlayerCar"}
      ]
    })");
    World& w = world();
    Collision c;
    c.otherEntity = c.otherBodyEntity = w.findByPath("PlayerCar")->id();
    for (const char* name : {"Key0", "Box0"})
        w.deliverContact(*w.findByPath(name), c, false);
    // Both items were touched, but the key adds nothing to the box's 1000.
    EXPECT_EQ(store->getInt("Cash"), 1000);
    ASSERT_EQ(w.findAllWithTag("Effect").size(), 2u);
    // Index 1 relies on the search returning effects in the order they were spawned: the key was
    // touched first, the box second.
    EXPECT_EQ(w.findAllWithTag("Effect")[1]->transform().position(), vec3(-8, 0.5f, 25));
    runFor(0.25);
    EXPECT_TRUE(w.findAllWithTag("Key").empty());
    EXPECT_TRUE(w.findAllWithTag("Box").empty());
}

} // namespace
} // namespace tf
