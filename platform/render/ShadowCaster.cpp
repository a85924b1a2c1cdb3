/*
 * Keeps one placed light box until the camera, sun, shadow distance or map size differs too much,
 * then rebuilds the matrix and texel size together.
 */
#include "platform/render/ShadowCaster.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace tf {

bool ShadowCaster::follow(const glm::vec3& eye, const SunLight& sun, int mapSize) {
    glm::vec3 dir = sun.direction;
    dir = glm::dot(dir, dir) > 1e-12f ? glm::normalize(dir) : glm::vec3(0.0f, -1.0f, 0.0f);
    const float distance = std::max(sun.shadowDistance, 1.0f);
    const float margin = distance * kMargin;
    // The sun is compared with the direction last placed, so slow drift adds up until it passes
    // about 0.08 degrees, the angle whose cosine is 0.999999.
    if (placed_ && mapSize == mapSize_ && distance == distance_ && glm::dot(dir, direction) > 0.999999f &&
        glm::length(eye - centre) <= margin)
        return false;

    placed_ = true;
    mapSize_ = mapSize;
    distance_ = distance;
    direction = dir;
    centre = eye;
    // Rounds up to a quarter metre: distance 41 has a margin of 6.15, and 47.15 becomes 47.25.
    radius = std::ceil((distance + margin) * 4.0f) / 4.0f;

    // lookAt needs an up vector that is not parallel to the light.
    glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    glm::mat4 view = glm::lookAt(centre - dir * (radius + kCasterReach), centre, up);
    glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + kCasterReach);

    // Snap the world origin to a texel so that boxes placed one after another share their grid.
    float half = static_cast<float>(std::max(mapSize, 1)) * 0.5f;
    texel_ = radius / half;
    glm::vec4 origin = proj * view * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    glm::vec2 texel = glm::vec2(origin) * half;
    glm::vec2 offset = (glm::round(texel) - texel) / half;
    proj[3][0] += offset.x;
    proj[3][1] += offset.y;
    viewProj_ = proj * view;
    return true;
}

} // namespace tf
