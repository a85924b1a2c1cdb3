/*
 * A click goes through setIsOn, which stores the state and updates the graphic before any event
 * runs, so handlers see the new value.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(Toggle, Selectable) {
    t.field("isOn", &Toggle::isOn)
        .field("onValueChanged", &Toggle::onValueChangedBindings)
        .field("graphic", &Toggle::graphic);
}

void Toggle::showGraphic() {
    // The toggle's own entity is skipped, since switching it off would disable the toggle too.
    if (Entity* g = world().get(graphic.id()); g && g != &entity()) world().setActive(*g, isOn);
}

void Toggle::onEnable() {
    showGraphic();
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn = on;
    showGraphic();
}

void Toggle::setIsOn(bool on) {
    if (on == isOn) return;
    setIsOnWithoutNotify(on);
    World& w = world();
    const ComponentId self = id();
    // Copied first because a binding may destroy this toggle.
    const UiListeners<bool> listeners = onValueChanged_;
    invokeUiBindings(w, onValueChangedBindings, entity(), "onValueChanged",
                     Arg(std::in_place_type<bool>, on));
    // Looked up again by id: a destroyed toggle notifies nobody.
    if (w.get(self) == this) listeners.notify(on);
}

bool Toggle::press() {
    if (!clickable()) return false;
    setIsOn(!isOn);
    return true;
}

} // namespace tf
