#include "platform/graphics/Camera.h"

#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

#include <cmath>

#include <cstdio>

namespace tf {

TF_COMPONENT(Camera, Component) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("depth", &Camera::depth)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("viewport", &Camera::viewport)
        .field("targetTexture", &Camera::targetTexture)
        .check(&Camera::validate);
}

std::string Camera::validate(const Camera& camera) {
    if (camera.fieldOfView > 0 && camera.fieldOfView < 180) return {};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(camera.fieldOfView));
    return std::string("fieldOfView is ") + buf + ": it must be more than 0 and less than 180 degrees";
}

TF_COMPONENT(Light, Component) {
    t.field("color", &Light::color).field("intensity", &Light::intensity).field("shadows", &Light::shadows);
}

mat4 Camera::projection(float aspect) const {
    // Keeps the planes apart and in front of the camera: near 0 and far 0 become 0.0001 and
    // 1.0001. Equal planes would divide by zero.
    float n = nearClipPlane > 1e-4f ? nearClipPlane : 1e-4f;
    float f = farClipPlane > n ? farClipPlane : n + 1;
    if (orthographic) {
        // A size of 5 at aspect 2 gives a view 10 units high and 20 wide.
        float h = orthographicSize, w = h * aspect;
        return glm::ortho(-w, w, -h, h, n, f);
    }
    return glm::perspective(glm::radians(glm::clamp(fieldOfView, 1.0f, 179.0f)), aspect, n, f);
}

mat4 Camera::view() const {
    const Transform& t = transform();
    // The engine's world is left-handed and looks along +z; view space looks along -z.
    // Flipping z after the inverse pose keeps right on the right.
    mat4 pose = glm::translate(mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    // The pose leaves out scale, so a scaled entity does not distort the view. A point 3 units
    // ahead ends up at z = -3.
    return glm::scale(mat4(1), vec3(1, 1, -1)) * glm::inverse(pose);
}

vec3 Camera::viewportPoint(vec3 world, float aspect) const {
    return projector(aspect).point(world);
}

Camera::Projector Camera::projector(float aspect) const {
    return {projection(aspect) * view(), transform().position(), transform().forward(), viewport};
}

vec3 Camera::Projector::point(vec3 world) const {
    vec4 clip = viewProjection * vec4(world, 1.0f);
    float ahead = glm::dot(world - position, forward);
    if (std::abs(clip.w) < 1e-6f) return {0.5f, 0.5f, ahead};
    vec2 ndc = vec2(clip) / clip.w;
    // Behind the camera the projection mirrors the point; flip it back so that markers at the
    // screen's edge still point the right way.
    if (clip.w < 0) ndc = -ndc;
    return {viewport.x + (ndc.x * 0.5f + 0.5f) * viewport.z, 1.0f - (viewport.y + (ndc.y * 0.5f + 0.5f) * viewport.w),
            ahead};
}

Camera* mainViewCamera(World& world) {
    // Asked every frame: the list's memory is kept from call to call.
    thread_local std::vector<Component*> cameras;
    world.findComponents(typeInfoOf<Camera>(), cameras);
    Camera* best = nullptr;
    for (Component* found : cameras)
        if (auto* c = static_cast<Camera*>(found);
            c->enabled() && c->targetTexture.empty() && (!best || c->depth >= best->depth))
            best = c;
    return best;
}

} // namespace tf
