#pragma once
// Places the sun's shadow map: an orthographic box along the light that covers the part of
// the main camera's view that receives shadows, snapped to whole texels so that shadow
// edges stay still while the camera moves.
#include "platform/render/RenderFrame.h"

#include <glm/glm.hpp>

namespace tf {

class ShadowCaster {
  public:
    /// Metres above the covered region (along the light) from which casters still count.
    static constexpr float kCasterReach = 80.0f;

    /// The light's view-projection for a shadow map of `mapSize` texels; `texelSize` gets the
    /// width of one texel in metres.
    glm::mat4 fit(const RenderCamera& camera, float aspect, const SunLight& sun, int mapSize,
                  float* texelSize = nullptr) const;
};

} // namespace tf
