/*
 * Orbits a smoothed pivot above the target and shortens the orbit when something stands in the
 * way. update first settles which target to follow, then adds input to yaw and pitch, and place
 * turns those angles into a pose. SnapBehind shares place but skips the smoothing, for the start
 * and for a newly found target.
 */
#include "platform/packages/character/ThirdPersonCamera.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

namespace tf {

TF_COMPONENT(ThirdPersonCamera, Component) {
    using C = ThirdPersonCamera;
    t.field("target", &C::target)
        .field("targetTag", &C::targetTag)
        .field("distance", &C::distance)
        .field("height", &C::height)
        .field("yaw", &C::yaw)
        .field("pitch", &C::pitch)
        .field("minPitch", &C::minPitch)
        .field("maxPitch", &C::maxPitch)
        .field("mouseSensitivity", &C::mouseSensitivity)
        .field("stickSpeed", &C::stickSpeed)
        .field("touchSensitivity", &C::touchSensitivity)
        .field("followSmooth", &C::followSmooth)
        .field("collisionLayers", &C::collisionLayers)
        .field("collisionMargin", &C::collisionMargin)
        .field("mouseXAxis", &C::mouseXAxis)
        .field("mouseYAxis", &C::mouseYAxis)
        .field("stickXAxis", &C::stickXAxis)
        .field("stickYAxis", &C::stickYAxis)
        .field("touchXAxis", &C::touchXAxis)
        .field("touchYAxis", &C::touchYAxis)
        .op("SnapBehind", &C::SnapBehind);
}

namespace {

float headingOf(const vec3& f) {
    return glm::degrees(std::atan2(f.x, f.z));
}

float axis(const Input& in, const std::string& name) {
    // Axes fed by devices that may not be there read 0 without a warning.
    return in.hasAxis(name) ? in.getAxis(name) : 0.0f;
}

} // namespace

void ThirdPersonCamera::start() {
    SnapBehind();
}

void ThirdPersonCamera::SnapBehind() {
    if (Entity* t = target.get()) {
        vec3 f = t->transform().forward();
        // A target facing straight up or down has no usable heading, so the old yaw stays.
        if (f.x * f.x + f.z * f.z > 1e-8f) yaw = headingOf(f);
    }
    place(true);
}

void ThirdPersonCamera::update() {
    if (!targetTag.empty() && (!target || !target->activeInHierarchy())) {
        Entity* found = world().findWithTag(targetTag);
        // The tag search may return the entity already held; snapping again would reset the yaw
        // each frame.
        if (found && found != target.get()) {
            target = found;
            SnapBehind();
        }
    }
    float dt = world().time().unscaledDeltaTime();
    if (const Input* in = world().input()) {
        float dx = 0, dy = 0;
        if (in->getMouseButton(MouseButton::Right)) {
            dx += axis(*in, mouseXAxis) * mouseSensitivity;
            dy += axis(*in, mouseYAxis) * mouseSensitivity;
        }
        // The stick gives a rate and is scaled by time, while mouse and touch values are used as
        // movement already made this frame.
        dx += axis(*in, stickXAxis) * stickSpeed * dt;
        dy += axis(*in, stickYAxis) * stickSpeed * dt;
        dx += axis(*in, touchXAxis) * touchSensitivity;
        dy += axis(*in, touchYAxis) * touchSensitivity;
        yaw += dx;
        // Positive pitch looks down, so a positive dy is subtracted to tilt the view up.
        pitch = std::clamp(pitch - dy, minPitch, maxPitch);
    }
    place(false);
}

void ThirdPersonCamera::place(bool snap) {
    Entity* t = target.get();
    if (!t) return;
    vec3 wanted = t->transform().position() + vec3(0, height, 0);
    float dt = world().time().unscaledDeltaTime();
    // With followSmooth 12 and a 0.02 s frame the pivot closes 24% of the gap. The cap at 1 keeps
    // a long frame from overshooting.
    if (snap || !hasPivot_)
        pivot_ = wanted;
    else
        pivot_ += (wanted - pivot_) * std::min(1.0f, followSmooth * dt);
    hasPivot_ = true;
    float y = glm::radians(yaw), p = glm::radians(pitch);
    vec3 look(std::sin(y) * std::cos(p), -std::sin(p), std::cos(y) * std::cos(p));
    float d = distance;
    LayerMask mask = collisionLayers;
    int own = t->layer();
    // The target's layer is removed so that the ray, which starts at the target, is not stopped by
    // its own collider. The range test keeps the shift within the mask's 32 bits.
    if (own >= 0 && own < 32) mask.value &= ~(1u << own);
    if (auto hit = Physics::raycast(world(), pivot_, -look, distance, mask, false))
        d = std::max(0.2f, hit->distance - collisionMargin);
    transform().setPositionAndRotation(pivot_ - look * d, lookRotation(look));
}

} // namespace tf
