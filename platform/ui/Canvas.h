#pragma once
// The root of a widget tree. A canvas covers the whole screen; its widgets are laid out in
// canvas units, which are screen pixels scaled so that the reference resolution fits the
// screen: matchWidthOrHeight 0 scales by the width ratio, 1 by the height ratio, and values
// between blend the two (geometrically), so a layout authored for one screen keeps its
// proportions on others. A zero reference resolution means constant pixel size.
// Canvases draw in increasing sortOrder (the scene order among equals): a higher sortOrder
// is drawn on top and receives pointer input first.
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/ui/RectTransform.h"

namespace tf {

class Canvas : public Component {
  public:
    vec2 referenceResolution{1280, 720};
    int sortOrder = 0;
    float matchWidthOrHeight = 0.5f;

    /// Screen pixels per canvas unit for a screen of this size.
    float scaleFor(vec2 screenSize) const;
    /// The canvas's own rectangle in canvas units: the screen at this canvas's scale.
    UiRect rootRect(vec2 screenSize) const;
};

} // namespace tf
