#pragma once
// A text label: what it says, its colour, size and placement inside its rectangle.
// alignment names the vertical then the horizontal placement: "UpperLeft", "UpperCenter",
// "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter",
// "LowerRight". fontSize is in canvas units (the draw list gives it in pixels).
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

#include <string>

namespace tf {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// 0 left, 1 centre, 2 right.
inline int horizontalOf(TextAlignment a) {
    return int(a) % 3;
}
/// 0 top, 1 middle, 2 bottom.
inline int verticalOf(TextAlignment a) {
    return int(a) / 3;
}

class Text : public Component {
  public:
    std::string text;
    Color color{0.196f, 0.196f, 0.196f, 1};
    int fontSize = 14;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool bold = false;
    bool raycastTarget = false; // labels let pointer input through to what is under them
};

} // namespace tf

TF_ENUM_NAMES(tf::TextAlignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
              "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
