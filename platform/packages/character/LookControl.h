#pragma once
// How the player turns a view, the same in every camera rig: the mouse while its look button
// is held turns a constant number of degrees per pixel moved (times the player's sensitivity,
// up and down flipped when asked), a gamepad's stick a constant number of degrees per second
// at full tilt, a finger dragged over the screen a constant number per pixel. No smoothing and
// no acceleration: the same drag always turns the view by the same amount.
#include "platform/core/Codec.h"
#include "platform/core/Math.h"

#include <string>

namespace tf {

class Input;

struct LookControl {
    float degreesPerPixel = 0.15f; // mouse, at sensitivity 1
    float stickRate = 140;          // degrees per second at full stick
    float touchDegreesPerPixel = 0.25f;
    float sensitivity = 1;          // the player's multiplier (mouse, stick and touch alike)
    bool invertY = false;
    std::string stickXAxis = "Look X", stickYAxis = "Look Y";
    std::string touchXAxis = "Touch Look X", touchYAxis = "Touch Look Y";

    /// Whether the look button (the right mouse button) is held.
    static bool held(const Input& input);
    /// This frame's turn in degrees: x to the right, y upwards (before clamping a pitch).
    vec2 turn(const Input& input, float unscaledDt) const;
    /// True when any look input moved this frame.
    bool active(const Input& input) const;
};

/// A view swung round its rig by the player's look, settling back after a while without it:
/// what the chase rigs (the car's, the flying car's) keep on top of their own following.
struct LookOffset {
    float yaw = 0;   // degrees turned right
    float pitch = 0; // degrees down (negative: up), within ±maxPitch
    float sinceLook = 1e9f;

    /// Adds this frame's turn, or settles back at `rate` per second once `delay` seconds have
    /// passed without one. True while the view is swung at all.
    bool step(vec2 turn, float dt, float maxPitch, float delay, float rate);
};

} // namespace tf

TF_STRUCT(tf::LookControl);
