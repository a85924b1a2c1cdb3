// The minimap's markers placed on a round map widget, without GL.
#include "platform/render/MapIconLayout.h"
#include "platform/core/World.h"
#include "platform/packages/minimap/MapMarker.h"
#include "platform/packages/minimap/MiniMap.h"

#include <gtest/gtest.h>

#include <optional>

namespace tf {
namespace {

// Places markers from a small world on a round map and checks the resulting icons: where they
// land, how they look and which are left out. The fixture makes a map with a range of 100 that
// follows a player at (10, 0, 10), and the tests add markers around that player. layoutMapIcons is
// called afresh after each change, so the tests read its returned list and keep no drawing state.
// The target's arrow is the last icon in that list, after the markers.
const vec2 kCentre{200, 200};
constexpr float kRadius = 100;

class MapIconLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        map = world.createEntity("Map")->addComponent<MiniMap>();
        // Range and radius are both 100, so one world unit is one pixel and the expected positions
        // can be worked out by hand.
        map->range = 100;
        player = world.createEntity("Player");
        player->transform().setPosition({10, 0, 10});
        map->SetTarget(player);
    }
    MapMarker* marker(vec3 position, const char* icon = "enemy") {
        Entity* e = world.createEntity("Marker");
        e->transform().setPosition(position);
        auto* m = e->addComponent<MapMarker>();
        m->icon = icon;
        return m;
    }
    /// The icons other than the target's arrow, which must come last.
    std::vector<MapIcon> markerIcons() {
        std::vector<MapIcon> icons = layoutMapIcons(*map, kCentre, kRadius);
        EXPECT_FALSE(icons.empty());
        // The expectation above does not stop the helper, and back() on an empty vector is
        // undefined.
        if (icons.empty()) return icons;
        EXPECT_TRUE(icons.back().target);
        icons.pop_back();
        return icons;
    }

    World world;
    MiniMap* map = nullptr;
    Entity* player = nullptr;
};

TEST_F(MapIconLayoutTest, MarkersScaleFromTheRangeToTheRadiusAndLeaveTheCircleOutsideIt) {
    // Positions are taken relative to the player, with +x to the right and +z up, while screen y
    // grows downwards. The marker at (-20, 0, -30) is 30 left and 40 behind, so it lands at (200 -
    // 30, 200 + 40). The one at z = 107 is 97 away: within the range, but outside kRadius -
    // kMapRim, so it is dropped.
    struct Case {
        const char* name;
        vec3 position;
        bool turnWithTarget;
        std::optional<vec2> expected;
    } cases[] = {
        {"ahead on a north-up map", {10, 0, 60}, false, vec2(200, 150)},
        {"to the east", {60, 0, 10}, false, vec2(250, 200)},
        {"behind and left", {-20, 0, -30}, false, vec2(170, 240)},
        {"the target faces east: east is up", {60, 0, 10}, true, vec2(200, 150)},
        {"the target faces east: north is left", {10, 0, 60}, true, vec2(150, 200)},
        {"beyond the range", {10, 0, 130}, false, std::nullopt},
        {"in range but under the rim", {10, 0, 107}, false, std::nullopt},
    };
    // The player faces east in every case, so the north-up ones also show that its heading is
    // ignored there.
    player->transform().setEulerAngles({0, 90, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map->rotateWithTarget = c.turnWithTarget;
        MapMarker* m = marker(c.position);
        std::vector<MapIcon> icons = markerIcons();
        ASSERT_EQ(icons.size(), c.expected ? 1u : 0u);
        if (c.expected) {
            EXPECT_NEAR(icons[0].centre.x, c.expected->x, 1e-3f);
            EXPECT_NEAR(icons[0].centre.y, c.expected->y, 1e-3f);
            EXPECT_LE(glm::length(icons[0].centre - kCentre), kRadius - kMapRim);
        }
        // The next case counts icons exactly, so this marker must be gone by then; a frame is run
        // after the destroy.
        world.destroy(&m->entity());
        world.frame(0.016f);
    }
}

TEST_F(MapIconLayoutTest, IconsTakeTheMarkersLookAndTheTargetIsTheArrowAtTheCentre) {
    map->rotateWithTarget = false;
    player->transform().setEulerAngles({0, 90, 0});
    auto* crate = marker({10, 0, 30}, "box");
    crate->color = {0, 1, 0, 1};
    crate->size = 2;
    marker({30, 0, 10}, "key");
    marker({-10, 0, 10}, "enemy");
    auto* flyer = marker({10, 0, -10}, "flyer");
    flyer->rotateWithEntity = true;
    flyer->transform().setEulerAngles({0, 180, 0});

    // The checks below index icons in the order the markers were created: crate, key, enemy,
    // flyer.
    std::vector<MapIcon> icons = markerIcons();
    ASSERT_EQ(icons.size(), 4u);
    EXPECT_EQ(icons[0].shape, MapIconShape::Square);
    EXPECT_EQ(icons[0].color, (Color{0, 1, 0, 1}));
    // The enemy marker keeps the default size, which makes it the yardstick for the crate's
    // doubled one.
    EXPECT_NEAR(icons[0].radius, 2 * icons[2].radius, 1e-4f) << "size scales the icon";
    EXPECT_EQ(icons[1].shape, MapIconShape::Diamond);
    EXPECT_EQ(icons[2].shape, MapIconShape::Dot);
    EXPECT_EQ(icons[3].shape, MapIconShape::Triangle) << "a marker that turns shows its heading";
    EXPECT_NEAR(icons[3].heading, 180, 1e-3f);

    MapIcon arrow = layoutMapIcons(*map, kCentre, kRadius).back();
    EXPECT_EQ(arrow.centre, kCentre);
    EXPECT_EQ(arrow.shape, MapIconShape::Triangle);
    EXPECT_NEAR(arrow.heading, 90, 1e-3f) << "a north-up map turns the arrow";
    map->rotateWithTarget = true;
    auto* own = player->addComponent<MapMarker>();
    own->color = {1, 0, 0, 1};
    // Four markers plus the arrow make five, although the player now carries a marker as well. The
    // arrow's heading is the player's 90 degrees less the map's own 90, so 0.
    std::vector<MapIcon> turned = layoutMapIcons(*map, kCentre, kRadius);
    ASSERT_EQ(turned.size(), 5u) << "the target's own marker is its arrow, not a second icon";
    EXPECT_NEAR(turned.back().heading, 0, 1e-3f) << "a map that turns with the target keeps it pointing up";
    EXPECT_EQ(turned.back().color, own->color);

    map->SetTarget(nullptr);
    EXPECT_TRUE(layoutMapIcons(*map, kCentre, kRadius).empty()) << "no target, nothing to place";
}

} // namespace
} // namespace tf
