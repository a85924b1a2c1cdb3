/*
 * Registers interactable; disabling clears both state flags, so re-enabling starts unfocused and
 * unpressed.
 */
#include "platform/ui/Selectable.h"

namespace tf {

TF_COMPONENT(Selectable, Component) {
    t.field("interactable", &Selectable::interactable);
}

void Selectable::onDisable() {
    focused_ = false;
    pressed_ = false;
}

} // namespace tf
