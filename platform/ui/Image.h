#pragma once
// A coloured rectangle, optionally showing a named sprite (the renderer knows the names).
// An enabled image is visible, a disabled one hidden. fillAmount (0..1) shows that part of
// the image from its left edge (bars, timers). raycastTarget images catch pointer input.
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

#include <string>

namespace tf {

class Image : public Component {
  public:
    Color color{1, 1, 1, 1};
    std::string sprite;
    float fillAmount = 1;
    bool raycastTarget = true;
    bool preserveAspect = false;
    float angle = 0; // degrees clockwise; only pointing sprites turn

    /// fillAmount limited to 0..1 (code may set any value; content must give 0 to 1).
    float clampedFill() const;
    /// The content check: fillAmount from 0 to 1.
    static std::string validate(const Image& image);
};

} // namespace tf
