/*
 * Translates the player's devices into the control record of the controller on the same entity,
 * once per frame. awake first lets the project's bindings replace the defaults, then update writes
 * held inputs as they stand and raises presses as flags, which the controller lowers when it reads
 * them.
 */
#include "platform/packages/character/ThirdPersonInput.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/packages/character/ThirdPersonController.h"

#include <cmath>

namespace tf {

TF_COMPONENT(ThirdPersonInput, Component) {
    using C = ThirdPersonInput;
    t.field("horizontalInput", &C::horizontalInput)
        .field("verticalInput", &C::verticalInput)
        .field("cameraMain", &C::cameraMain)
        .field("jumpInput", &C::jumpInput)
        .field("sprintInput", &C::sprintInput)
        .field("strafeInput", &C::strafeInput)
        .field("attackInput", &C::attackInput)
        .field("flyInput", &C::flyInput)
        .field("flyUpInput", &C::flyUpInput)
        .field("flyDownInput", &C::flyDownInput);
}

void ThirdPersonInput::awake() {
    struct Slot {
        const char* name;
        NamedInput* input;
    };
    // Each slot points at the member itself, so a project binding changes it in place.
    for (Slot s : {Slot{"jumpInput", &jumpInput}, Slot{"sprintInput", &sprintInput}, Slot{"strafeInput", &strafeInput},
                   Slot{"attackInput", &attackInput}, Slot{"flyInput", &flyInput}, Slot{"flyUpInput", &flyUpInput},
                   Slot{"flyDownInput", &flyDownInput}})
        ControlBindings::apply(world(), s.name, *s.input);
}

void ThirdPersonInput::update() {
    auto* body = getComponent<ThirdPersonController>();
    const Input* in = world().input();
    if (!body || !in) return;
    CharacterControl& c = body->control();
    c.move = vec2(in->getAxis(horizontalInput), in->getAxis(verticalInput));
    Entity* cam = cameraMain.get();
    if (!cam) cam = world().findWithTag("MainCamera");
    if (cam) {
        vec3 f = cam->transform().forward();
        // A camera looking straight up or down has no usable heading, so the last one is kept.
        if (f.x * f.x + f.z * f.z > 1e-8f) c.referenceYaw = glm::degrees(std::atan2(f.x, f.z));
    }
    c.sprint = sprintInput.held(*in);
    // Straight back walks backwards, still facing away from the camera, instead of turning
    // the body round to run at it (the camera then has nothing to swing round for).
    const bool back = c.move.y < -0.2f && std::abs(c.move.x) <= -c.move.y * 0.7f;
    // With the stick at (0.5, -1) the body backs away, as 0.5 is within 0.7; at (0.8, -1) it turns
    // and runs.
    c.strafe = strafeInput.held(*in) || back;
    // One input feeds two fields: fire follows the button while it is held, attack marks the
    // press.
    c.fire = attackInput.held(*in);
    c.flyUp = flyUpInput.held(*in);
    c.flyDown = flyDownInput.held(*in);
    // Presses wait in the record until the body has read them.
    if (jumpInput.down(*in)) c.jump = true;
    // Set but not cleared here, so a frame without a press cannot wipe one still waiting.
    if (flyInput.down(*in)) c.fly = true;
    if (attackInput.down(*in)) c.attack = true;
}

} // namespace tf
