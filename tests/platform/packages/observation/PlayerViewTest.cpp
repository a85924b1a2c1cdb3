// What the player's view shows of a scene: only what is drawn, with the kind of the thing a
// minimap marker marks, and the scenery in sight.
#include "platform/graphics/MeshRenderer.h"
#include "platform/packages/observation/PlayerView.h"
#include "support/SceneHarness.h"

#include <algorithm>
#include <cmath>

namespace tf {
namespace {

// A camera looking north over a key (its looks under "Look", with the map marker) and a tall
// post; the minimap centred on the player, 10 m south of the key.
constexpr const char* kScene = R"({"entities": [
  {"name": "Eye", "position": [0, 2, -10], "components": {"Camera": {"fieldOfView": 60, "farClipPlane": 200}}},
  {"name": "Player", "tag": "Player", "position": [0, 0, -10]},
  {"name": "Map", "components": {"MiniMap": {"target": "Player", "range": 70}}},
  {"name": "Key", "tag": "Key", "position": [0, 1, 0], "components": {"MeshRenderer": {"mesh": "Sphere"}},
   "children": [{"name": "Look", "components": {"MapMarker": {"icon": "key"}},
                 "children": [{"name": "Gem", "components": {"MeshRenderer": {"mesh": "Sphere"}}}]}]},
  {"name": "Post", "position": [5, 4, 20], "scale": [1, 8, 1], "components": {"MeshRenderer": {"mesh": "Cylinder"}}},
  {"name": "Road", "position": [0, 0.01, 20], "scale": [6, 0.02, 40], "components": {"MeshRenderer": {"mesh": "Box"}}},
  {"name": "Yard", "position": [0, 0, 10], "scale": [80, 1, 60], "components": {"MeshRenderer": {"mesh": "Plane"}}},
  {"name": "Hut", "position": [-8, 1, 20], "scale": [1, 1, 1], "components": {"MeshRenderer": {"mesh": "Capsule"}}}
]})";

class PlayerViewTest : public testsupport::SceneHarness {
  protected:
    int seen(const PlayerView& v, const char* tag) {
        return int(std::count_if(v.things.begin(), v.things.end(), [&](const SeenThing& t) { return t.tag == tag; }));
    }
};

TEST_F(PlayerViewTest, AHiddenPickupIsNotSeenUntilItIsShownAndItsMarkerNamesIt) {
    load(kScene);
    frame();
    PlayerView v = observePlayerView(world(), {1280, 720});
    ASSERT_EQ(seen(v, "Key"), 1);
    EXPECT_TRUE(v.things[0].onScreen || v.things[1].onScreen);
    // Hidden as the level hides its pickups: no looks, no marker, yet still active and tagged.
    comp<MeshRenderer>("Key")->setEnabled(false);
    find("Key/Look")->setActive(false);
    frame();
    EXPECT_EQ(seen(observePlayerView(world(), {1280, 720}), "Key"), 0);
    // Behind the camera it is still on the map, by its marker on the "Look" part.
    find("Key/Look")->setActive(true);
    find("Key")->transform().setPosition(vec3(0, 1, -30));
    frame();
    PlayerView behind = observePlayerView(world(), {1280, 720});
    ASSERT_EQ(seen(behind, "Key"), 1);
    auto key = std::find_if(behind.things.begin(), behind.things.end(), [](const SeenThing& t) { return t.tag == "Key"; });
    EXPECT_TRUE(key->onMap);
    EXPECT_FALSE(key->onScreen);
    EXPECT_FLOAT_EQ(key->position.z, -30);
}

TEST_F(PlayerViewTest, SceneryIsWhatStandsUpAndIsNotPartOfATaggedThingWithTheFloorsBeneath) {
    load(kScene);
    frame();
    PlayerView v = observePlayerView(world(), {1280, 720});
    std::vector<SeenSolid> solids = observeScenery(world(), v);
    // The post, the hut and the yard's floor; the road is flat and narrow, the key a pickup.
    ASSERT_EQ(solids.size(), 3u);
    auto at = [&](float x) {
        return *std::find_if(solids.begin(), solids.end(), [&](const SeenSolid& s) { return std::abs(s.min.x - x) < 1e-3f; });
    };
    SeenSolid post = at(4.5f), hut = at(-8.5f), yard = at(-40);
    EXPECT_TRUE(post.round);
    EXPECT_NEAR(post.max.y, 8, 1e-3);
    EXPECT_FALSE(post.floor);
    // A capsule is twice as tall as it is wide.
    EXPECT_NEAR(hut.min.y, 0, 1e-3);
    EXPECT_NEAR(hut.max.y, 2, 1e-3);
    // A plane is flat: a floor to walk on, as wide as its placement.
    EXPECT_TRUE(yard.floor);
    EXPECT_FALSE(yard.round);
    EXPECT_NEAR(yard.max.y - yard.min.y, 0, 1e-4);
    EXPECT_NEAR(yard.max.z, 40, 1e-3);
}

TEST_F(PlayerViewTest, KeptSceneryBoxesFollowWhatMovesOrChangesShape) {
    load(kScene);
    frame();
    SceneryBoxes boxes;
    MeshRenderer* shape = comp<MeshRenderer>("Post");
    auto post = [&] {
        PlayerView v = observePlayerView(world(), {1280, 720});
        for (const SeenSolid& s : observeScenery(world(), v, &boxes))
            if (s.max.y > 7) return s;
        return SeenSolid{};
    };
    EXPECT_NEAR(post().min.x, 4.5f, 1e-3);
    EXPECT_NEAR(post().min.x, 4.5f, 1e-3); // as kept
    // Moved on its own, and with what it stands on.
    find("Post")->transform().setPosition(vec3(-5, 4, 20));
    EXPECT_NEAR(post().min.x, -5.5f, 1e-3);
    find("Post")->transform().setParent(find("Hut"));
    find("Hut")->transform().setPosition(vec3(-6, 1, 20));
    EXPECT_NEAR(post().min.x, -3.5f, 1e-3);
    // A box now, no longer round.
    EXPECT_TRUE(post().round);
    shape->mesh = PrimitiveShape::Box;
    EXPECT_FALSE(post().round);
}

// A camera looking north along an open street with the fog ending at 60 m; a wall across
// the street 20 m ahead, and an enemy that the test moves about.
constexpr const char* kStreet = R"({"settings": {"fog": {"start": 20, "end": 60}}, "entities": [
  {"name": "Eye", "position": [0, 2, 0], "components": {"Camera": {"fieldOfView": 60, "farClipPlane": 400}}},
  {"name": "Wall", "position": [0, 3, 20], "scale": [12, 6, 0.5],
   "components": {"MeshRenderer": {"mesh": "Box"}, "BoxCollider": {}}},
  {"name": "Friend", "tag": "Player", "position": [0, 1, 8], "scale": [2, 2, 2],
   "components": {"MeshRenderer": {"mesh": "Box"}, "BoxCollider": {}}},
  {"name": "Foe", "tag": "Enemy", "position": [0, 1, 30], "scale": [2, 2, 2], "components": {"MeshRenderer": {"mesh": "Capsule"}, "CapsuleCollider": {}}}
]})";

TEST_F(PlayerViewTest, AThingIsSeenOnlyInTheOpenAndNearerThanTheFogsEnd) {
    load(kStreet);
    struct Case {
        const char* where;
        vec3 at;
        bool seen;
    };
    const Case cases[] = {
        {"behind the wall", {0, 1, 30}, false},
        {"in front of the wall, behind a tagged friend", {0, 1, 15}, true},
        {"its edge peeking out beside the wall", {8.6f, 1, 30}, true},
        {"in the open, inside the fog", {14, 1, 45}, true},
        {"in the open, past the fog's end", {30, 1, 70}, false},
        {"behind the camera", {0, 1, -10}, false},
    };
    for (const Case& c : cases) {
        find("Foe")->transform().setPosition(c.at);
        frame();
        PlayerView v = observePlayerView(world(), {1280, 720});
        EXPECT_EQ(seen(v, "Enemy"), c.seen ? 1 : 0) << c.where;
        EXPECT_FLOAT_EQ(v.sightRange, 60) << c.where;
        // The frustum alone sees whatever lies ahead, walls and fog or not.
        bool ahead = c.at.z > 0;
        EXPECT_EQ(seen(observePlayerView(world(), {1280, 720}, SightRule::Frustum), "Enemy"), ahead ? 1 : 0) << c.where;
    }
}

TEST_F(PlayerViewTest, ALookHoldsAFewFramesThenTheThingIsLookedAtAfresh) {
    load(kStreet);
    SightMemory memory;
    auto seenNow = [&](SightMemory* m) { return seen(observePlayerView(world(), {1280, 720}, SightRule::Person, m), "Enemy"); };
    find("Foe")->transform().setPosition(vec3(0, 1, 15)); // in the open
    frame();
    EXPECT_EQ(seenNow(&memory), 1); // a first look is taken at once
    find("Foe")->transform().setPosition(vec3(0, 1, 30)); // behind the wall
    for (int64_t k = 1; k < SightMemory::kFrames; ++k) {
        frame();
        EXPECT_EQ(seenNow(&memory), 1) << "frame " << k << " of the look";
        EXPECT_EQ(seenNow(nullptr), 0) << "frame " << k << ", without a memory";
    }
    frame();
    EXPECT_EQ(seenNow(&memory), 0); // the look is over: looked at again, it is hidden
    // Out of the view's reach it is gone at once, whatever the last look made of it.
    SightMemory fresh;
    find("Foe")->transform().setPosition(vec3(0, 1, 15));
    frame();
    EXPECT_EQ(seenNow(&fresh), 1);
    find("Foe")->transform().setPosition(vec3(0, 1, -40));
    frame();
    EXPECT_EQ(seenNow(&fresh), 0);
}

// Three enemies in a row ahead of the camera, one of them with a gunner on top.
constexpr const char* kRow = R"({"entities": [
  {"name": "Eye", "position": [0, 2, 0], "components": {"Camera": {"fieldOfView": 60, "farClipPlane": 200}}},
  {"name": "First", "tag": "Enemy", "position": [-4, 1, 30], "components": {"MeshRenderer": {"mesh": "Box"}},
   "children": [{"name": "Gunner", "tag": "EnemyFly", "position": [0, 2, 0], "components": {"MeshRenderer": {"mesh": "Box"}}}]},
  {"name": "Second", "tag": "Enemy", "position": [0, 1, 30], "components": {"MeshRenderer": {"mesh": "Box"}}},
  {"name": "Third", "tag": "EnemyCar", "position": [4, 1, 30], "components": {"MeshRenderer": {"mesh": "Box"}}}
]})";

TEST_F(PlayerViewTest, ThingsComeInTheWorldsOrderWhateverOrderTheyWereTaggedOrShown) {
    load(kRow);
    // Shown again and tagged anew, the first ones join the tag index after the others.
    find("First")->setActive(false);
    find("First")->setActive(true);
    find("Second")->setTag("EnemyCar");
    frame();
    for (SightRule rule : {SightRule::Person, SightRule::Frustum}) {
        PlayerView v = observePlayerView(world(), {1280, 720}, rule);
        std::vector<std::string> tags;
        std::vector<float> xs;
        for (const SeenThing& t : v.things) tags.push_back(t.tag), xs.push_back(t.position.x);
        EXPECT_EQ(tags, (std::vector<std::string>{"Enemy", "EnemyFly", "EnemyCar", "EnemyCar"}));
        EXPECT_EQ(xs, (std::vector<float>{-4, -4, 0, 4}));
    }
}

} // namespace
} // namespace tf
