#include "player/ControlRecords.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/TouchControls.h"

namespace tf::PlayerInput {

float axis(World& world, const std::string& name, bool virtualJoystick) {
    if (virtualJoystick) {
        // The on-screen stick feeds its named axes; an on-screen button counts as a full axis.
        const TouchControls* touch = world.findComponent<TouchControls>();
        if (!touch) return 0;
        float value = 0;
        bool fed = false;
        touch->forEachAxis([&](const std::string& n, float v) {
            if (!fed && n == name) {
                value = v;
                fed = true;
            }
        });
        if (fed) return value;
        return touch->held(name) ? 1.f : 0.f;
    }
    Input* in = world.input();
    if (!in) return 0;
    // A game controller's button and the on-screen button of the same name ("Jump") hold the
    // virtual button, not the axis: held, it reads as the axis at full.
    const float v = in->getAxis(name);
    if (v == 0 && in->bindings().findButton(name) && in->getButton(name)) return 1;
    return v;
}

FlyingCarControl flyingCar(World& world, const std::string& steer, const std::string& pitch,
                           const std::string& thrust, bool virtualJoystick) {
    FlyingCarControl c;
    c.steer = axis(world, steer, virtualJoystick);
    c.pitch = axis(world, pitch, virtualJoystick);
    c.thrust = axis(world, thrust, virtualJoystick);
    return c;
}

LauncherControl launcher(World& world) {
    LauncherControl c;
    if (Input* in = world.input()) {
        c.fire = in->getButton("Fire1");
        c.launch = in->getButtonDown("Fire2");
    }
    return c;
}

} // namespace tf::PlayerInput
