#include "platform/ui/Image.h"

#include <cmath>

namespace tf {

TF_COMPONENT(Image, Component) {
    t.field("color", &Image::color)
        .field("sprite", &Image::sprite)
        .field("fillAmount", &Image::fillAmount)
        .field("angle", &Image::angle)
        .field("raycastTarget", &Image::raycastTarget)
        .field("preserveAspect", &Image::preserveAspect);
}

float Image::clampedFill() const {
    return std::isnan(fillAmount) ? 0.0f : glm::clamp(fillAmount, 0.0f, 1.0f);
}

} // namespace tf
