#pragma once
// A widget's rectangle relative to its parent's rectangle. Coordinates follow the screen:
// x grows to the right, y grows downwards, (0, 0) is the parent's top-left corner and
// (1, 1) its bottom-right in anchor and pivot terms.
//   anchorMin/anchorMax: the corners of the anchor box as fractions of the parent; equal
//     anchors pin the widget to one point, different anchors stretch it with the parent.
//   sizeDelta: the widget's size minus the anchor box's size (its plain size when the
//     anchors are equal).
//   pivot: the point of the widget (as a fraction of its own size) that is placed at the
//     anchor point (the pivot's fraction of the anchor box) moved by anchoredPosition.
// Sizes and offsets are in canvas units (see Canvas). An entity without a RectTransform
// under a canvas (a plain panel) covers its parent's rectangle.
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace tf {

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;

    bool contains(vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    vec2 min() const { return {x, y}; }
    vec2 max() const { return {x + width, y + height}; }
    vec2 size() const { return {width, height}; }
    vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    UiRect scaled(float s) const { return {x * s, y * s, width * s, height * s}; }
    bool operator==(const UiRect&) const = default;
};

class RectTransform : public Component {
  public:
    vec2 anchorMin{0.5f, 0.5f};
    vec2 anchorMax{0.5f, 0.5f};
    vec2 pivot{0.5f, 0.5f};
    vec2 sizeDelta{100, 100};
    vec2 anchoredPosition{0, 0};

    /// This widget's rectangle inside a parent rectangle (both in the same units).
    UiRect place(const UiRect& parent) const;
    /// This widget's rectangle in screen pixels for a screen of the given size, laid out
    /// through the entities above it up to their canvas (or the screen, with no canvas).
    UiRect screenRect(vec2 screenSize) const;
};

} // namespace tf
