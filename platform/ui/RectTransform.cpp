/*
 * Computes a widget's rectangle from its parent's; the walk up to the canvas is left to UiSystem.
 */
#include "platform/ui/RectTransform.h"

#include "platform/ui/UiSystem.h"

namespace tf {

TF_COMPONENT(RectTransform, Component) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("anchoredPosition", &RectTransform::anchoredPosition);
}

UiRect RectTransform::place(const UiRect& parent) const {
    vec2 lo = parent.min() + anchorMin * parent.size();
    vec2 hi = parent.min() + anchorMax * parent.size();
    // Parent x 0, width 200, anchors 0 and 1, sizeDelta -20, pivot 0.5: size is 180, the pivot
    // lands at 100 and the corner at 10.
    vec2 size = (hi - lo) + sizeDelta;
    vec2 pivotAt = lo + pivot * (hi - lo) + anchoredPosition;
    vec2 corner = pivotAt - pivot * size;
    return {corner.x, corner.y, size.x, size.y};
}

UiRect RectTransform::screenRect(vec2 screenSize) const {
    return UiSystem::screenRect(entity(), screenSize);
}

} // namespace tf
