#pragma once
// What a player can see, as data: the things on screen through the game's main camera and
// on the minimap (each with its kind, as its tag, and its place), and everything the screen's
// widgets draw (texts, images, buttons with their rectangles). This is all an automatic
// player may know of a running game: it carries no handles into the world, and nothing
// read through it changes anything.
#include "platform/core/Math.h"
#include "platform/ui/UiDrawItem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tf {

class World;

struct SeenThing {
    std::string tag;
    vec3 position{0.0f};
    vec3 forward{0.0f, 0.0f, 1.0f};
    bool onScreen = false; // in the main camera's view
    bool onMap = false;    // a marker the minimap shows in its range
    /// Seen on screen, so its height is known; the minimap alone gives only the map's place
    /// (the height is then the map centre's).
    bool heightKnown = true;
};

/// A piece of scenery the player sees (on screen or in the minimap's picture): the box it fills
/// in the world, and whether it looks round from above (a cylinder, a cone, a ball), so that it
/// fills only the ellipse inside that box.
struct SeenSolid {
    vec3 min{0.0f}, max{0.0f};
    bool round = false;
    /// Flat and wide: a floor to walk on (a district's ground, a field, a yard), not round.
    bool floor = false;
};

/// A full-screen advert over the game: where its close (or skip) button is, and whether the
/// button is there yet (a countdown shows in its place until then).
struct SeenAdvert {
    UiRect button;
    bool canClose = false;
};

struct PlayerView {
    int64_t frame = 0;
    /// The frame the things, the screen's widgets and the adverts were looked at (eyes glance
    /// at a screen rather than read it whole every frame; -1: not known, read it afresh).
    int64_t seenFrame = -1;
    vec2 screenSize{0.0f};
    bool hasCamera = false;
    vec3 cameraPosition{0.0f};
    vec3 cameraForward{0.0f, 0.0f, 1.0f};
    /// How far one sees through the fog (metres from the camera).
    float sightRange = 0;
    /// The minimap's centre: where the player's own form is (the map tracks it).
    std::optional<vec3> mapCentre;
    float mapHeading = 0;
    std::vector<SeenThing> things;
    /// The screen's widgets in draw order (buttons carry their face; labels their text).
    std::vector<UiDrawItem> screen;
    /// Full-screen adverts over everything, the last on top; they take every tap.
    std::vector<SeenAdvert> adverts;

    /// The texts on screen, in draw order.
    std::vector<std::string> texts() const;
    /// The first button whose own label (a text inside its rectangle) equals `label`.
    const UiDrawItem* button(std::string_view label) const;
    /// Whether some text on screen contains `part`.
    bool shows(std::string_view part) const;
};

/// What counts as seen on screen.
enum class SightRule {
    /// As a person sees it: part of the thing is in the main camera's view, nearer than the
    /// fog's end and not hidden behind scenery (lines of sight to a few points of its shapes'
    /// box); the minimap shows places without height.
    Person,
    /// Everything drawn whose origin lies in the camera's view, fog and walls or not, and the
    /// minimap's places with their height.
    Frustum,
};

/// What a person's eyes made of each thing lately: a look at a thing holds for a few frames
/// (a glance, far below the quarter second a person takes to react to it), so that its shapes
/// are not measured and the lines of sight to it not cast again every frame. Only the
/// person's rule uses it; whether a thing is within the view's reach at all is asked afresh
/// each frame.
class SightMemory {
  public:
    static constexpr int64_t kFrames = 3; // a look holds this many frames, its own included
    /// The look at `thing` taken within kFrames before `frame`, if there is one.
    bool recall(uint64_t thing, int64_t frame, bool& seen) const;
    void note(uint64_t thing, int64_t frame, bool seen);
    /// Drops the looks that no longer hold at `frame`.
    void forget(int64_t frame);

  private:
    struct Look {
        uint64_t thing;
        int64_t frame;
        bool seen;
    };
    std::vector<Look> looks_;
};

/// Looks at the world as the player's screen shows it (a screen of `screenSize` pixels); with
/// a memory, the person's looks of the last few frames hold.
PlayerView observePlayerView(World& world, vec2 screenSize, SightRule rule = SightRule::Person,
                             SightMemory* memory = nullptr);

/// Brings what a player knows without looking up to date in `view`: the frame, the camera's
/// place and heading, the minimap's centre and heading (the player's own form). What was seen
/// (the things, the screen, the adverts) stays as the last look left it.
void refreshOwnPlace(World& world, PlayerView& view);

/// The boxes observeScenery measured, each kept while its shape's place is unchanged (most
/// scenery never moves), so that looking at the scenery again measures only what moved.
struct SceneryBoxes {
    struct Kept {
        uint32_t generation = 0; // of the renderer that was measured (0: none)
        uint64_t placed = 0;     // its transform's version then
        int mesh = -1;
        vec3 min{0.0f}, max{0.0f};
        bool upright = false;
    };
    std::vector<Kept> kept; // by the renderer's component index
};

/// The scenery drawn in `view` (in the main camera's view or within the minimap's range of its
/// centre): every visible shape that is not part of a tagged thing (the player, the enemies,
/// the pickups); of what lies flat on the ground (roads, fields, glows) only the wide floors.
/// With `boxes`, what was measured before is taken from there while it has not moved.
std::vector<SeenSolid> observeScenery(World& world, const PlayerView& view, SceneryBoxes* boxes = nullptr);

} // namespace tf
