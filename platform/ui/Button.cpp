#include "platform/ui/Button.h"

#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(Button, Selectable) {
    t.field("onClick", &Button::onClickBindings);
}

bool Button::press() {
    if (!clickable()) return false;
    World& w = world();
    const ComponentId self = id();
    // Take the listeners first: a binding may destroy this button (a scene load).
    const UiListeners<> listeners = onClick_;
    invokeUiBindings(w, onClickBindings, entity(), "onClick");
    if (w.get(self) == this) listeners.notify();
    return true;
}

} // namespace tf
