#include "platform/packages/character/LookControl.h"

#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

void tf::StructFields<tf::LookControl>::describe(tf::StructBuilder<tf::LookControl>& s) {
    using L = tf::LookControl;
    s.field("degreesPerPixel", &L::degreesPerPixel)
        .field("stickRate", &L::stickRate)
        .field("touchDegreesPerPixel", &L::touchDegreesPerPixel)
        .field("sensitivity", &L::sensitivity)
        .field("invertY", &L::invertY)
        .field("stickXAxis", &L::stickXAxis)
        .field("stickYAxis", &L::stickYAxis)
        .field("touchXAxis", &L::touchXAxis)
        .field("touchYAxis", &L::touchYAxis);
}

namespace tf {

namespace {

float axis(const Input& in, const std::string& name) {
    // Axes fed by devices that may not be there read 0 without a warning.
    return in.hasAxis(name) ? in.getAxis(name) : 0.0f;
}

} // namespace

bool LookControl::held(const Input& input) {
    return input.getMouseButton(MouseButton::Right);
}

vec2 LookControl::turn(const Input& in, float dt) const {
    vec2 d(0.0f);
    if (held(in)) {
        // Pixels straight from the device: y grows downwards on screen, so moving up looks up.
        vec2 px = in.mouseDelta();
        d += vec2(px.x, -px.y) * degreesPerPixel;
    }
    d += vec2(axis(in, stickXAxis), axis(in, stickYAxis)) * (stickRate * dt);
    d += vec2(axis(in, touchXAxis), axis(in, touchYAxis)) * touchDegreesPerPixel;
    d *= sensitivity;
    if (invertY) d.y = -d.y;
    return d;
}

bool LookControl::active(const Input& in) const {
    return turn(in, 1.0f) != vec2(0.0f);
}

bool LookOffset::step(vec2 turn, float dt, float maxPitch, float delay, float rate) {
    if (turn != vec2(0.0f)) {
        sinceLook = 0;
        yaw = std::remainder(yaw + turn.x, 360.0f);
        pitch = std::clamp(pitch - turn.y, -maxPitch, maxPitch);
    } else if ((sinceLook += dt) >= delay) {
        const float k = std::clamp(rate * dt, 0.f, 1.f);
        yaw -= yaw * k;
        pitch -= pitch * k;
        // Settled all but a hair: exactly back, so the rig's own pose is left untouched.
        if (std::abs(yaw) < 0.01f && std::abs(pitch) < 0.01f) yaw = pitch = 0;
    }
    return yaw != 0 || pitch != 0;
}

} // namespace tf
