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
                  float* texelSize = nullptr);

    /// Where the last fit's covered region is: a sphere round `centre` of `radius`, lit along
    /// `direction`. A caster whose shadow cannot fall in it (farther from the line through the
    /// centre along the light than the two radii) need not be drawn.
    glm::vec3 centre{0.0f}, direction{0.0f, -1.0f, 0.0f};
    float radius = 0.0f;
};

} // namespace tf
