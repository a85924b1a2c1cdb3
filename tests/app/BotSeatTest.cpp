// What the bot reads at its seat in a running game is what a person sees on screen.
#include "app/BotSeatWorld.h"
#include "bot/LevelPlayer.h"
#include "support/SceneHarness.h"

#include <algorithm>

namespace tf {
namespace {

// A camera looking north with the fog ending at 60 m; a wall across the way 20 m ahead. Three
// enemies: one behind the wall, one out in the open past the fog's end, one in the open.
constexpr const char* kField = R"({"settings": {"fog": {"start": 20, "end": 60}}, "entities": [
  {"name": "Eye", "position": [0, 2, 0], "components": {"Camera": {"fieldOfView": 60, "farClipPlane": 400}}},
  {"name": "Me", "tag": "Player", "position": [0, 0, 2]},
  {"name": "Map", "components": {"MiniMap": {"target": "Me", "range": 10}}},
  {"name": "Wall", "position": [0, 3, 20], "scale": [12, 6, 0.5],
   "components": {"MeshRenderer": {"mesh": "Box"}, "BoxCollider": {}}},
  {"name": "Hidden", "tag": "Enemy", "position": [0, 1, 30], "scale": [2, 2, 2],
   "components": {"MeshRenderer": {"mesh": "Capsule"}, "CapsuleCollider": {}}},
  {"name": "Fogged", "tag": "Enemy", "position": [30, 1, 70], "scale": [2, 2, 2],
   "components": {"MeshRenderer": {"mesh": "Capsule"}, "CapsuleCollider": {}}},
  {"name": "Open", "tag": "Enemy", "position": [-14, 1, 40], "scale": [2, 2, 2],
   "components": {"MeshRenderer": {"mesh": "Capsule"}, "CapsuleCollider": {}}}
]})";

class BotSeatTest : public testsupport::SceneHarness {};

TEST_F(BotSeatTest, TheBotSeesNeitherThroughWallsNorPastTheFog) {
    load(kField);
    frame();
    BotSeatWorld seat(world(), host->input);
    const PlayerView& v = seat.look();
    std::vector<vec3> enemies;
    for (const SeenThing& t : v.things)
        if (t.tag == "Enemy") enemies.push_back(t.position);
    ASSERT_EQ(enemies.size(), 1u);
    EXPECT_FLOAT_EQ(enemies[0].x, -14);
    EXPECT_FLOAT_EQ(enemies[0].z, 40);
    // The wall is scenery it may walk round; the enemies are not.
    const std::vector<SeenSolid>& solids = seat.scenery();
    ASSERT_EQ(solids.size(), 1u);
    EXPECT_NEAR(solids[0].max.y, 6, 1e-3);
}

TEST_F(BotSeatTest, TheBotGoesOnlyForTheEnemyItCanSee) {
    load(kField);
    BotSeatWorld seat(world(), host->input);
    LevelPlayer player(seat);
    HudReading hud;
    hud.inLevel = true;
    hud.left = {true, 3, 0, 0};
    hud.form = Form::Robot;
    auto play = [&](float seconds) {
        for (float t = 0; t < seconds; t += step) {
            frame();
            player.step(seat.look(), hud);
        }
    };
    // With the one in the open out of sight behind the camera, the two it cannot see are not
    // gone for, though the one behind the wall is the nearest.
    find("Open")->transform().setPosition(vec3(-14, 1, -40));
    play(2);
    EXPECT_NE(player.doing(), "going for a robot");
    EXPECT_EQ(player.shots(), 0);
    find("Open")->transform().setPosition(vec3(-14, 1, 40));
    play(1);
    EXPECT_EQ(player.doing(), "going for a robot");
}

TEST_F(BotSeatTest, BetweenGlancesOnlyItsOwnPlaceMovesOn) {
    load(kField);
    frame();
    BotSeatWorld seat(world(), host->input, {1280, 720}, 0.1); // a look every 5 frames of 0.02 s
    auto openAt = [](const PlayerView& v) {
        for (const SeenThing& t : v.things)
            if (t.tag == "Enemy") return t.position.x;
        return 0.0f;
    };
    int64_t firstLook = seat.look().seenFrame;
    EXPECT_FLOAT_EQ(openAt(seat.look()), -14);
    find("Open")->transform().setPosition(vec3(-18, 1, 40));
    find("Me")->transform().setPosition(vec3(3, 0, 2));
    find("Eye")->transform().setPosition(vec3(3, 2, 0));
    for (int k = 1; k < 5; ++k) {
        frame();
        const PlayerView& v = seat.look();
        EXPECT_EQ(v.frame, world().time().frameCount());
        EXPECT_EQ(v.seenFrame, firstLook) << "frame " << k;
        EXPECT_FLOAT_EQ(openAt(v), -14) << "frame " << k;
        ASSERT_TRUE(v.mapCentre);
        EXPECT_FLOAT_EQ(v.mapCentre->x, 3) << "frame " << k;
        EXPECT_FLOAT_EQ(v.cameraPosition.x, 3) << "frame " << k;
    }
    frame();
    EXPECT_EQ(seat.look().seenFrame, world().time().frameCount());
    EXPECT_FLOAT_EQ(openAt(seat.look()), -18);
}

} // namespace
} // namespace tf
