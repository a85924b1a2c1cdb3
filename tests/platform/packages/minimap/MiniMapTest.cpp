// The minimap's data for the renderer: the target at the centre and the markers around it.
#include "platform/packages/minimap/MiniMap.h"
#include "platform/core/World.h"
#include "platform/packages/minimap/MapMarker.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

// Checks how the minimap turns marked entities into views for drawing. The fixture builds a world
// with one MiniMap and a player, but sets no target, so a test that expects views has to set one
// first. Markers are then created through marker(), the list is read anew from markers() after a
// change, and find() picks one view out of it by marker id. Steps of world.frame matter where
// something is destroyed or removed, because the Refs to removed markers are checked for null only
// after one.
class MiniMapTest : public ::testing::Test {
  protected:
    World world;
    MiniMap* map = nullptr;
    Entity* player = nullptr;

    void SetUp() override {
        map = world.createEntity("Map")->addComponent<MiniMap>();
        player = world.createEntity("Player");
    }
    MapMarker* marker(const char* name, vec3 position, const char* icon = "enemy") {
        Entity* e = world.createEntity(name);
        e->transform().setPosition(position);
        auto* m = e->addComponent<MapMarker>();
        m->icon = icon;
        return m;
    }
    // The result points into `views`, so it lives no longer than that list: with a temporary, as
    // in find(map->markers(), m), it must be used within the same expression. Null means the
    // marker has no view.
    const MiniMapMarkerView* find(const std::vector<MiniMapMarkerView>& views, const MapMarker* m) const {
        for (auto& v : views)
            if (v.marker == m->id()) return &v;
        return nullptr;
    }
    bool onMap(const MapMarker* m) const { return find(map->markers(), m) != nullptr; }
};

void expectNear(vec2 a, vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
}

TEST_F(MiniMapTest, HeadingFollowsTheForwardDirectionOnTheGround) {
    struct Case {
        vec3 euler;
        float heading;
    };
    // Pitch and roll must leave the heading alone, even at a pitch of 90 degrees either way, where
    // the forward direction has no length on the ground.
    for (Case c :
         {Case{{0, 0, 0}, 0}, Case{{0, 90, 0}, 90}, Case{{0, 180, 0}, 180}, Case{{0, -90, 0}, 270},
          Case{{30, 45, 0}, 45}, Case{{0, 45, 60}, 45}, Case{{90, 90, 0}, 90}, Case{{-90, 90, 0}, 90}}) {
        player->transform().setEulerAngles(c.euler);
        float h = MiniMap::headingOf(player->transform());
        // Wraps the difference into -180 to 180 so that both sides of north compare as close:
        // 359.9995 against 0 gives 899.9995, then 179.9995, then -0.0005.
        EXPECT_NEAR(std::fmod(h - c.heading + 540.0f, 360.0f) - 180.0f, 0, 1e-3f)
            << c.euler.x << "," << c.euler.y << "," << c.euler.z << " gave " << h;
        EXPECT_GE(h, 0);
        EXPECT_LT(h, 360);
    }
}

TEST_F(MiniMapTest, WithoutATargetThereIsNothingToDraw) {
    marker("Tank", {5, 0, 5});
    EXPECT_FALSE(map->hasTarget());
    EXPECT_FALSE(map->targetPosition());
    EXPECT_EQ(map->targetHeading(), 0);
    EXPECT_TRUE(map->markers().empty());

    // A destroyed target reads as none.
    map->SetTarget(player);
    EXPECT_TRUE(map->hasTarget());
    world.destroy(player);
    world.frame(1 / 60.f);
    EXPECT_FALSE(map->hasTarget());
    EXPECT_TRUE(map->markers().empty());
}

TEST_F(MiniMapTest, MarkersAreRelativeToTheTargetAndItsHeading) {
    player->transform().setPosition({10, 2, 10});
    player->transform().setEulerAngles({0, 90, 0}); // facing +x
    // Sets the target by method name and entity id; the next check shows that the id was resolved
    // to the entity.
    ASSERT_TRUE(world.call(*map, "SetTarget", Arg(player->id())));
    ASSERT_EQ(map->target.get(), player);
    map->range = 15;
    auto* ahead = marker("Ahead", {20, 7, 10});
    auto* right = marker("Right", {10, 0, 0});
    // This one is 20 m away with a range of 15, so it stays in the list and only its inRange turns
    // false.
    auto* far = marker("Far", {10, 0, 30}, "key");
    far->color = {1, 0, 0, 1};
    far->size = 2;
    auto* onPlayer = player->addComponent<MapMarker>();

    EXPECT_EQ(*map->targetPosition(), vec3(10, 2, 10));
    EXPECT_NEAR(map->targetHeading(), 90, 1e-3f);
    auto views = map->markers();
    ASSERT_EQ(views.size(), 4u);
    EXPECT_EQ(views[0].marker, ahead->id()); // creation order
    // `a` and `f` refer into `views`, so they must not be used after the list is assigned again
    // below.
    const auto& a = *find(views, ahead);
    EXPECT_EQ(a.entity, ahead->entity().id());
    EXPECT_EQ(a.worldPosition, vec3(20, 7, 10));
    EXPECT_EQ(a.offset, vec3(10, 5, 0));
    // At heading 90, map x is -offset.z and map y is offset.x: the offset (10, 5, 0) lands at (0,
    // 10), straight up the map, and height plays no part.
    expectNear(a.mapPosition, {0, 10}, "ahead");
    EXPECT_TRUE(a.inRange);
    expectNear(find(views, right)->mapPosition, {10, 0}, "right");
    const auto& f = *find(views, far);
    expectNear(f.mapPosition, {-20, 0}, "far, on the left");
    EXPECT_FALSE(f.inRange);
    EXPECT_EQ(f.icon, "key");
    EXPECT_EQ(f.color, Color(1, 0, 0, 1));
    EXPECT_EQ(f.size, 2);
    expectNear(find(views, onPlayer)->mapPosition, {0, 0}, "the target's own marker");

    map->rotateWithTarget = false; // north up
    views = map->markers();
    expectNear(find(views, ahead)->mapPosition, {10, 0}, "ahead, north up");
    expectNear(find(views, right)->mapPosition, {0, -10}, "right, north up");
}

TEST_F(MiniMapTest, IconsTurnWithTheirEntityWhenAsked) {
    map->SetTarget(player);
    player->transform().setEulerAngles({0, 90, 0});
    auto* plane = marker("Plane", {0, 0, 5});
    plane->entity().transform().setEulerAngles({0, 180, 0});
    EXPECT_EQ(find(map->markers(), plane)->heading, 0);
    plane->rotateWithEntity = true;
    // The entity's 180 less the target's 90 leaves 90; with north up nothing is subtracted and it
    // is 180.
    EXPECT_NEAR(find(map->markers(), plane)->heading, 90, 1e-3f);
    map->rotateWithTarget = false;
    EXPECT_NEAR(find(map->markers(), plane)->heading, 180, 1e-3f);
}

TEST_F(MiniMapTest, MarkersCanBeHiddenShownAndRemoved) {
    map->SetTarget(player);
    auto* toggled = marker("Toggled", {1, 0, 0});
    auto* hidden = marker("On hidden entity", {2, 0, 0});
    auto* now = marker("Removed now", {3, 0, 0});
    auto* later = marker("Removed later", {4, 0, 0});
    // The Refs tell when the components are really gone. Until the frame below, the raw pointers
    // are still used, even after an immediate removal.
    Ref<MapMarker> nowRef(now), laterRef(later);

    toggled->setEnabled(false);
    EXPECT_FALSE(onMap(toggled));
    toggled->setEnabled(true);
    EXPECT_TRUE(onMap(toggled));
    hidden->entity().setActive(false);
    EXPECT_FALSE(onMap(hidden));

    now->removeMarker(true);
    later->removeMarker(false);
    EXPECT_FALSE(onMap(now));
    EXPECT_TRUE(onMap(later)); // drawn for the rest of this frame
    EXPECT_TRUE(later->removing());
    ASSERT_TRUE(world.call(*now, "RemoveMarker", Arg(true))); // a second removal is harmless
    later->removeMarker(true); // and an immediate one after a deferred one still hides it now
    EXPECT_FALSE(onMap(later));

    world.frame(1 / 60.f);
    EXPECT_FALSE(nowRef);
    EXPECT_FALSE(laterRef);
    EXPECT_NE(world.findByPath("Removed now"), nullptr); // only the marker goes, not the entity
    // Only "Toggled" is left, since the entity of `hidden` is still inactive.
    EXPECT_EQ(map->markers().size(), 1u);
}

} // namespace
} // namespace tf
