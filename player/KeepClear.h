#pragma once
// Keeping the HUD's edge markers off the controls a player taps: the rectangles of the
// on-screen buttons and touch controls that show, and a marker slid along the screen's edge
// until it meets none of them.
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

#include <vector>

namespace tf {

class Button;
class TouchControls;
class World;

namespace hud {

/// The controls `controlRects` looks at, kept by a caller that asks every frame so that
/// steady frames allocate nothing.
struct ControlLists {
    std::vector<Button*> buttons;
    std::vector<TouchControls*> touch;
    /// Room for every button and touch control there is, shown or not, so that controls
    /// coming into view later do not make a frame allocate.
    void reserveFor(const World& world);
};

/// The screen rectangles (pixels, origin top-left) of every button under a canvas that shows
/// and of the touch controls that show (the joystick's ring, the round buttons), into `out`
/// (cleared first; its memory is kept).
void controlRects(World& world, vec2 screen, std::vector<UiRect>& out, ControlLists& lists);
/// The same with lists of its own, for a caller that asks once.
void controlRects(World& world, vec2 screen, std::vector<UiRect>& out);

/// Where a marker that stands at `at` on the screen's edge (pixels) shows clear of every
/// rectangle of `keepOut`, `gap` pixels apart at least. `foot` is the marker's extent around
/// `at` (`at` + foot.min() .. `at` + foot.max()). `alongY`: it stands on the left or right edge
/// and slides up and down, else on the top or bottom edge and slides sideways; it stays between
/// `lo` and `hi` on that axis and goes to the nearest clear place. Where the edge has none, it
/// moves in from the edge past what is in the way.
vec2 clearOf(vec2 at, const UiRect& foot, const std::vector<UiRect>& keepOut, bool alongY, float lo, float hi,
             vec2 screen, float gap);

} // namespace hud
} // namespace tf
