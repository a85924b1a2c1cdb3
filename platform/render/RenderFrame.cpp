/*
 * Builds the camera's view and projection matrices. Out-of-range settings are clamped on use and
 * the stored fields stay as they were set.
 */
#include "platform/render/RenderFrame.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace tf {

RenderCamera RenderCamera::lookingAt(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) {
    RenderCamera c;
    c.position = eye;
    glm::vec3 dir = target - eye;
    // With eye and target in the same place there is no direction to normalise, so the camera
    // looks along -Z.
    if (glm::dot(dir, dir) < 1e-12f) dir = glm::vec3(0.0f, 0.0f, -1.0f);
    dir = glm::normalize(dir);
    // Looking straight along `up` leaves the roll undefined: pick another up.
    glm::vec3 u = std::abs(glm::dot(dir, glm::normalize(up))) > 0.999f ? glm::vec3(0.0f, 0.0f, -1.0f) : up;
    c.rotation = glm::quatLookAt(dir, u);
    return c;
}

glm::mat4 RenderCamera::view() const {
    // This places the camera in the world; the view matrix is its inverse.
    glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(glm::normalize(rotation));
    return glm::inverse(world);
}

glm::mat4 RenderCamera::projectionMatrix(float aspect) const {
    aspect = std::max(aspect, 1e-4f);
    float n = std::max(nearPlane, 1e-4f);
    // Keeps the far plane beyond the near one, since equal planes would divide by zero.
    float f = std::max(farPlane, n + 1e-3f);
    if (projection == RenderProjection::Orthographic) {
        // orthoSize is half the visible height: 10 at aspect 2 shows 40 by 20 units.
        float h = std::max(orthoSize, 1e-4f);
        return glm::ortho(-h * aspect, h * aspect, -h, h, n, f);
    }
    float fov = std::clamp(fovDegrees, 1.0f, 170.0f);
    return glm::perspective(glm::radians(fov), aspect, n, f);
}

} // namespace tf
