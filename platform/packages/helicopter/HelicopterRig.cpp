/*
 * Turns the pilot's control record into accelerations on the Rigidbody beside it, once per fixed
 * step. The climb-rate error sets a wanted lift, and engineForce_, carried over between steps,
 * moves towards it by a limited amount. Without a Rigidbody the engine still spools, but nothing
 * is pushed.
 */
#include "platform/packages/helicopter/HelicopterRig.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace tf {

TF_COMPONENT(HelicopterRig, Component) {
    using H = HelicopterRig;
    t.field("engineOn", &H::engineOn)
        .field("maxEngineForce", &H::maxEngineForce)
        .field("hoverForce", &H::hoverForce)
        .field("climbRate", &H::climbRate)
        .field("spoolRate", &H::spoolRate)
        .field("yawTorque", &H::yawTorque)
        .field("tiltTorque", &H::tiltTorque)
        .field("stability", &H::stability);
}

namespace {
// NaN and infinity count as no input, since clamp alone would let NaN through into the forces.
float unit(float v) {
    return std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f;
}
} // namespace

void HelicopterRig::fixedUpdate() {
    const float dt = world().time().fixedDeltaTime();
    const float top = std::max(maxEngineForce, 0.f);
    Rigidbody* rb = getComponent<Rigidbody>();
    // Hover, plus what closes the gap between the asked and the present climb rate.
    const float climb = rb ? rb->velocity().y : 0.f;
    float wanted = 0;
    // With the defaults, full collective from rest wants 9.81 + 5 * 2 = 19.81, cut to 16; once
    // climbing at 5 m/s it wants just 9.81.
    if (engineOn) wanted = std::clamp(hoverForce + (unit(control.collective) * climbRate - climb) * 2.f, 0.f, top);
    const float step = std::max(spoolRate, 0.f) * dt;
    engineForce_ = std::clamp(engineForce_ + std::clamp(wanted - engineForce_, -step, step), 0.f, top);
    if (!rb) return;
    rb->addRelativeForce(vec3(0, engineForce_, 0), ForceMode::Acceleration);
    rb->addRelativeTorque(vec3(unit(control.pitch) * tiltTorque, unit(control.yaw) * yawTorque,
                               -unit(control.roll) * tiltTorque),
                          ForceMode::Acceleration);
    // Rights itself: a torque turning its up axis back to the world's, and damping of the spin.
    const vec3 up = transform().up();
    // Its length is the sine of the tilt, so an upright body gets no righting torque.
    const vec3 fix = glm::cross(up, vec3(0, 1, 0));
    rb->addTorque(fix * stability * 4.f - rb->angularVelocity() * stability, ForceMode::Acceleration);
}

} // namespace tf
