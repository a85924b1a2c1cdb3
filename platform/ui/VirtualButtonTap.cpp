#include "platform/ui/VirtualButtonTap.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace tf {

TF_COMPONENT(VirtualButtonTap, Component) {
    t.field("button", &VirtualButtonTap::button).op("Tap", &VirtualButtonTap::Tap);
}

void VirtualButtonTap::Tap() {
    Input* in = world().input();
    if (!in || button.empty()) return;
    in->setButtonFeed(button, true);
    held_ = true;
}

void VirtualButtonTap::update() {
    // The press reached the input at this frame's start: let go for the next one.
    if (!held_) return;
    if (Input* in = world().input(); in && in->buttonFeed(button).held) {
        in->setButtonFeed(button, false);
        held_ = false;
    }
}

} // namespace tf
