/*
 * Collects the screen rectangles of the controls in view, then finds a place for a marker that
 * overlaps none of them. controlRects fills the list that clearOf takes as keepOut, both in
 * pixels. clearOf first tries the marker's own place, then slides along one axis, and only then
 * moves inward across the other.
 */
#include "player/KeepClear.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TouchControls.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace tf::hud {

namespace {

UiRect around(vec2 centre, float radius) {
    return {centre.x - radius, centre.y - radius, radius * 2, radius * 2};
}

// Strict comparisons let rectangles exactly gap apart count as apart: spans 0..10 and 15..25 with
// a gap of 5 do not meet, since 15 < 15 fails. clearOf's candidates sit at just that distance.
bool meets(const UiRect& a, const UiRect& b, float gap) {
    return a.x < b.x + b.width + gap && b.x < a.x + a.width + gap && a.y < b.y + b.height + gap &&
           b.y < a.y + a.height + gap;
}

UiRect placed(const UiRect& foot, vec2 at) {
    return {at.x + foot.x, at.y + foot.y, foot.width, foot.height};
}

bool clear(vec2 at, const UiRect& foot, const std::vector<UiRect>& keepOut, float gap) {
    const UiRect r = placed(foot, at);
    return std::none_of(keepOut.begin(), keepOut.end(), [&](const UiRect& k) { return meets(r, k, gap); });
}

} // namespace

void ControlLists::reserveFor(const World& world) {
    // Inactive components are included, and clear() drops the pointers but keeps the vector's
    // capacity.
    world.findComponents<Button>(buttons, true);
    buttons.clear();
    world.findComponents<TouchControls>(touch, true);
    touch.clear();
}

void controlRects(World& world, vec2 screen, std::vector<UiRect>& out) {
    ControlLists lists;
    controlRects(world, screen, out, lists);
}

void controlRects(World& world, vec2 screen, std::vector<UiRect>& out, ControlLists& lists) {
    out.clear();
    std::vector<Button*>& buttons = lists.buttons;
    world.findComponents<Button>(buttons);
    for (Button* b : buttons) {
        if (!b->isActiveAndEnabled()) continue;
        if (!b->entity().getComponentInParent<Canvas>()) continue;
        const UiRect r = UiSystem::screenRect(b->entity(), screen);
        if (r.width > 0 && r.height > 0) out.push_back(r);
    }
    // Emptied before returning, so a list kept between frames holds no pointer to a button
    // destroyed since.
    buttons.clear();
    // The touch controls, where the component lays them out.
    std::vector<TouchControls*>& touch = lists.touch;
    world.findComponents<TouchControls>(touch);
    for (const TouchControls* t : touch) {
        if (!t->isActiveAndEnabled() || !t->visible()) continue;
        out.push_back(around(touchPoint(t->joystickPosition, screen), touchRadius(t->joystickRadius, screen)));
        for (const TouchButton& b : t->buttons)
            out.push_back(around(touchPoint(b.position, screen), touchRadius(b.radius, screen)));
    }
    touch.clear();
}

vec2 clearOf(vec2 at, const UiRect& foot, const std::vector<UiRect>& keepOut, bool alongY, float lo, float hi,
             vec2 screen, float gap) {
    if (clear(at, foot, keepOut, gap)) return at;
    const int a = alongY ? 1 : 0; // the axis it slides on
    const int c = 1 - a;          // the axis across the edge
    // The places just past each rectangle in the way, on either side; the nearest clear one wins.
    bool found = false;
    vec2 best = at;
    for (const UiRect& k : keepOut) {
        // For k spanning 100..160, gap 8 and a foot of -20..20, the two places are 100 - 8 - 20 =
        // 72 and 160 + 8 + 20 = 188. From 120 the first wins, 48 away against 68, if it is within
        // lo..hi and clear of the other rectangles.
        for (float t : {k.min()[a] - gap - (foot.min()[a] + foot.size()[a]), k.max()[a] + gap - foot.min()[a]}) {
            if (t < lo || t > hi) continue;
            vec2 p = at;
            p[a] = t;
            if ((!found || std::abs(t - at[a]) < std::abs(best[a] - at[a])) && clear(p, foot, keepOut, gap)) {
                best = p;
                found = true;
            }
        }
    }
    if (found) return best;
    // No room along the edge: in from it, past each rectangle in the way in turn.
    const float inward = at[c] > screen[c] * 0.5f ? -1.0f : 1.0f;
    vec2 p = at;
    // Each pass steps inward past the first rectangle still met, which may land the marker on
    // another, so it tests again. Passes are capped at one more than the rectangles; p is then
    // returned as it stands.
    for (size_t tries = 0; tries <= keepOut.size(); ++tries) {
        const UiRect r = placed(foot, p);
        const auto hit = std::find_if(keepOut.begin(), keepOut.end(), [&](const UiRect& k) { return meets(r, k, gap); });
        if (hit == keepOut.end()) break;
        p[c] = inward < 0 ? hit->min()[c] - gap - (foot.min()[c] + foot.size()[c]) : hit->max()[c] + gap - foot.min()[c];
    }
    return p;
}

} // namespace tf::hud
