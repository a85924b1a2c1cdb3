/*
 * Registers the image's fields and guards fillAmount twice: validate reports a bad value in
 * content, clampedFill tames one set by code.
 */
#include "platform/ui/Image.h"

#include <cmath>
#include <cstdio>

namespace tf {

TF_COMPONENT(Image, Component) {
    t.field("color", &Image::color)
        .field("sprite", &Image::sprite)
        .field("fillAmount", &Image::fillAmount)
        .field("angle", &Image::angle)
        .field("raycastTarget", &Image::raycastTarget)
        .field("preserveAspect", &Image::preserveAspect)
        .check(&Image::validate);
}

// An empty result means valid. NaN fails both comparisons, so it is reported too.
std::string Image::validate(const Image& image) {
    if (image.fillAmount >= 0 && image.fillAmount <= 1) return {};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(image.fillAmount));
    return std::string("fillAmount is ") + buf + ", outside the range 0 to 1";
}

// NaN is caught first because clamping can let it through; 1.5 gives 1.
float Image::clampedFill() const {
    return std::isnan(fillAmount) ? 0.0f : glm::clamp(fillAmount, 0.0f, 1.0f);
}

} // namespace tf
