/*
 * Turns the two movement axes into a torque on the entity's Rigidbody, and does nothing without a
 * body or an input.
 */
#include "player/PlayerController.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"

namespace tf {

TF_COMPONENT(PlayerController, Component) {
    t.field("Speed", &PlayerController::Speed);
}

void PlayerController::update() {
    Rigidbody* rb = getComponent<Rigidbody>();
    Input* in = world().input();
    if (!rb || !in) return;
    const vec3 axes(in->getAxis("Horizontal"), 0, in->getAxis("Vertical"));
    // With a steady axis, the frame times of one second add up to axis times Speed at any frame
    // rate.
    rb->addTorque(axes * Speed * world().time().deltaTime());
}

} // namespace tf
