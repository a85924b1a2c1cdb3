/*
 * Switches the active state of its own entity through two operations registered by name.
 */
#include "frontend/PanelSwitch.h"

#include "platform/core/Entity.h"

namespace tf {

TF_COMPONENT(PanelSwitch, Component) {
    t.op("Show", &PanelSwitch::Show).op("Hide", &PanelSwitch::Hide);
}

void PanelSwitch::Show() {
    entity().setActive(true);
}

void PanelSwitch::Hide() {
    entity().setActive(false);
}

} // namespace tf
