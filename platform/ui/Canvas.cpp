/*
 * Turns a screen size into a canvas scale, then divides the screen by it to get the root
 * rectangle.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

namespace tf {

TF_COMPONENT(Canvas, Component) {
    t.field("referenceResolution", &Canvas::referenceResolution)
        .field("sortOrder", &Canvas::sortOrder)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

float Canvas::scaleFor(vec2 screenSize) const {
    const vec2 ref = referenceResolution;
    if (!(ref.x > 0 && ref.y > 0 && screenSize.x > 0 && screenSize.y > 0)) return 1;
    float match = glm::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float logW = std::log2(screenSize.x / ref.x), logH = std::log2(screenSize.y / ref.y);
    // With a 1280x720 reference, a 2560x720 screen has ratios 2 and 1; match 0.5 gives 2^0.5,
    // about 1.41.
    float s = std::exp2(logW + (logH - logW) * match);
    // Falling back to 1 keeps the division in rootRect valid.
    return std::isfinite(s) && s > 0 ? s : 1;
}

UiRect Canvas::rootRect(vec2 screenSize) const {
    float s = scaleFor(screenSize);
    return {0, 0, screenSize.x / s, screenSize.y / s};
}

} // namespace tf
