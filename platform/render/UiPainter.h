#pragma once
// Private to platform/render: draws the UI draw list and the touch controls with Dear ImGui
// (its background draw list), between Window::beginUi and Window::endUi.
//
// Sprites an Image may name: "" (a plain rectangle), "rounded" (round corners), "circle"
// (the largest circle in the rectangle), or the name of a camera's render target, such as
// "minimap", which shows that camera's picture as a round map in a frame. Other names draw
// a plain rectangle (logged once). fillAmount shows the image from its left edge.
// A Button without an Image gets a default face and a Toggle without a check-mark graphic a
// switch at its left edge (the toggle's own text moves to the right of it). Widgets lighten
// under the mouse, darken while pressed and fade when not interactable; the keyboard and
// controller focus is outlined. Light text gets a soft shadow so it reads over the scene.
#include "platform/ui/TouchControls.h"
#include "platform/ui/UiDrawItem.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tf {

class Window;

class UiPainter {
  public:
    using TextureLookup = std::function<void*(const std::string&)>;

    explicit UiPainter(Window& window) : window_(window) {}

    void draw(const std::vector<UiDrawItem>& items, bool showFocus, const TextureLookup& textures);
    void drawTouch(const TouchVisual& visual);

  private:
    void image(const UiDrawItem& item, bool widget, const TextureLookup& textures);
    void button(const UiDrawItem& item, bool showFocus);
    void toggle(const UiDrawItem& item, bool showFocus);
    void text(const UiDrawItem& item, float indent);
    bool hovered(const UiRect& r) const;

    Window& window_;
    std::set<std::string> unknownSprites_;
};

} // namespace tf
