#include "platform/render/ShadowCaster.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace tf {

glm::mat4 ShadowCaster::fit(const RenderCamera& camera, float aspect, const SunLight& sun, int mapSize,
                            float* texelSize) {
    glm::vec3 dir = sun.direction;
    dir = glm::dot(dir, dir) > 1e-12f ? glm::normalize(dir) : glm::vec3(0.0f, -1.0f, 0.0f);

    // The slice of the view that receives shadows, as a bounding sphere: its size does not
    // change as the camera turns, which keeps the texel size steady.
    RenderCamera slice = camera;
    slice.farPlane = std::max(std::min(camera.farPlane, sun.shadowDistance), slice.nearPlane + 0.5f);
    glm::mat4 inv = glm::inverse(slice.projectionMatrix(aspect) * slice.view());
    glm::vec3 corners[8];
    glm::vec3 centre(0.0f);
    for (int i = 0; i < 8; ++i) {
        glm::vec4 ndc((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f, 1.0f);
        glm::vec4 w = inv * ndc;
        corners[i] = glm::vec3(w) / w.w;
        centre += corners[i] / 8.0f;
    }
    float radius = 0.0f;
    for (const glm::vec3& c : corners)
        radius = std::max(radius, glm::length(c - centre));
    radius = std::ceil(radius * 4.0f) / 4.0f;
    this->centre = centre;
    this->radius = radius;
    this->direction = dir;

    glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    glm::mat4 view = glm::lookAt(centre - dir * (radius + kCasterReach), centre, up);
    glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + kCasterReach);
    glm::mat4 viewProj = proj * view;

    // Snap the world origin to a texel so the map slides in whole texels.
    float half = static_cast<float>(std::max(mapSize, 1)) * 0.5f;
    if (texelSize) *texelSize = radius / half;
    glm::vec4 origin = viewProj * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    glm::vec2 texel = glm::vec2(origin) * half;
    glm::vec2 offset = (glm::round(texel) - texel) / half;
    proj[3][0] += offset.x;
    proj[3][1] += offset.y;
    return proj * view;
}

} // namespace tf
