// What the bot reads at its seat in a running game is what a person sees on screen.
#include "app/BotSeatWorld.h"
#include "support/SceneHarness.h"

#include <algorithm>

namespace tf {
namespace {

// A camera looking north with the fog ending at 60 m; a wall across the way 20 m ahead. Three
// enemies: one behind the wall, one out in the open past the fog's end, one in the open.
constexpr const char* kField = R"({"settings": {"fog": {"start": 20, "end": 60}}, "entities": [
  {"name": "Eye", "position": [0, 2, 0], "components": {"Camera": {"fieldOfView": 60, "farClipPlane": 400}}},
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

} // namespace
} // namespace tf
