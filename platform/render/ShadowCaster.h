#pragma once
// Places the sun's shadow map: an orthographic box along the light round the main camera,
// wide enough for everything within the shadow distance of it and a margin more. The box
// stays put while the camera moves within the margin and turns as it likes, so that what the
// map holds can be kept from frame to frame (ShadowCache); placed afresh, it is snapped to
// whole texels so that shadow edges do not crawl.
#include "platform/render/RenderFrame.h"

#include <glm/glm.hpp>

namespace tf {

class ShadowCaster {
  public:
    /// Metres above the covered region (along the light) from which casters still count.
    static constexpr float kCasterReach = 80.0f;
    /// How far the camera may move from the box's centre before it is placed afresh, as a
    /// share of the shadow distance (the box is that much wider).
    static constexpr float kMargin = 0.15f;

    /// Follows the camera at `eye`. True when the box was placed afresh (for the first time,
    /// after a move past the margin, or for another sun, distance or map size): what the map
    /// holds is then stale as a whole.
    bool follow(const glm::vec3& eye, const SunLight& sun, int mapSize);

    /// The light's view-projection.
    const glm::mat4& viewProj() const { return viewProj_; }
    /// The width of one texel, in metres.
    float texelSize() const { return texel_; }

    /// Where the covered region is: a sphere round `centre` of `radius`, lit along
    /// `direction`. A caster whose shadow cannot fall in it (farther from the line through the
    /// centre along the light than the two radii) need not be drawn.
    glm::vec3 centre{0.0f}, direction{0.0f, -1.0f, 0.0f};
    float radius = 0.0f;

  private:
    glm::mat4 viewProj_{1.0f};
    float texel_ = 0.0f;
    float distance_ = -1.0f;
    int mapSize_ = 0;
    bool placed_ = false;
};

} // namespace tf
