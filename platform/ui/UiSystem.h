#pragma once
// The headless face of the widgets: pressing them by entity path (tests, the bot, scripts),
// pointer input by screen position (mouse and touch), keyboard and controller focus, and
// the draw list the renderer draws. Screen points are pixels, origin top-left, y down.
//
// Only widgets under a canvas (an entity with an enabled Canvas component) are laid out,
// drawn, hit and focused, and only on active entities with enabled components. Order
// everywhere is draw order: canvases by sortOrder (scene order among equals), then each
// canvas's entities in hierarchy order, a parent before its children. An entity carrying
// a Canvas below another canvas starts a canvas of its own.
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawItem.h"

#include <string>
#include <string_view>
#include <vector>

namespace tf {

class World;
class Entity;

class UiSystem {
  public:
    UiSystem() = delete;

    // --- By entity path -------------------------------------------------------------------------
    /// Clicks the Button (or flips the Toggle) at `path` as a player would. False, with the
    /// reason in `reason` and the log, when the entity is missing or inactive, has no Button
    /// or Toggle, or its widget is disabled or not interactable.
    static bool click(World& world, std::string_view path, std::string* reason = nullptr);
    /// Sets the Toggle at `path` on or off as a player would (its events run on a change).
    /// False for the same reasons as click.
    static bool setToggle(World& world, std::string_view path, bool on, std::string* reason = nullptr);

    // --- Layout ---------------------------------------------------------------------------------
    /// An entity's rectangle in screen pixels (an entity without a RectTransform covers its
    /// parent's; a canvas covers the screen; with no canvas above, the screen is the root).
    static UiRect screenRect(const Entity& e, vec2 screenSize);

    // --- Pointer --------------------------------------------------------------------------------
    /// The topmost raycast target at the point: an enabled Image or Text with raycastTarget
    /// set, or an enabled Button or Toggle. Null when nothing is there.
    static Entity* hitTest(World& world, vec2 point, vec2 screenSize);
    /// A pointer goes down: the widget under it (the hit entity's nearest Button or Toggle,
    /// itself or above) is pressed and takes the focus.
    static void pointerDown(World& world, vec2 point, vec2 screenSize);
    /// The pointer is released: the pressed widget clicks when the release is over it too.
    /// True when a click ran.
    static bool pointerUp(World& world, vec2 point, vec2 screenSize);
    /// A tap or a click at one point (down, then up). True when a click ran.
    static bool pointerClick(World& world, vec2 point, vec2 screenSize);

    // --- Focus (keyboard and controller) --------------------------------------------------------
    /// The clickable Buttons and Toggles in focus order (draw order).
    static std::vector<Entity*> focusOrder(World& world);
    /// The focused widget's entity, or null.
    static Entity* focused(World& world);
    /// Focuses the entity's Button or Toggle (null clears the focus); false when it has none
    /// that is clickable.
    static bool setFocus(World& world, Entity* e);
    /// Moves the focus to the next (previous) widget in focus order, wrapping around; with
    /// nothing focused, the first (last). Returns the new focus, null when there is none.
    static Entity* focusNext(World& world);
    static Entity* focusPrevious(World& world);
    /// Clicks the focused widget. False when nothing is focused.
    static bool activateFocused(World& world);

    // --- Drawing --------------------------------------------------------------------------------
    /// Everything to draw for a screen of this size, in draw order (see UiDrawItem).
    static std::vector<UiDrawItem> collectDrawList(World& world, vec2 screenSize);
};

} // namespace tf
