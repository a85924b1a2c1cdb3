#pragma once
// An on/off switch. A change of state shows or hides the graphic entity (a check mark),
// runs the scene bindings ("onValueChanged" in scene files: those without a fixed argument
// receive the new state) in order, then the listeners code added with
// onValueChanged().add(...). Setting the state it already has runs nothing.
#include "platform/ui/Selectable.h"
#include "platform/ui/UiBinding.h"
#include "platform/ui/UiListeners.h"

#include <vector>

namespace tf {

class Toggle : public Selectable {
  public:
    bool isOn = false; // read freely; change it through setIsOn so that the events run
    std::vector<UiBinding> onValueChangedBindings;
    EntityRef graphic; // shown while on; may be null

    UiListeners<bool>& onValueChanged() { return onValueChanged_; }
    /// Changes the state; on a change, updates the graphic and runs the events (whether or
    /// not the toggle can be clicked: code may set it at any time).
    void setIsOn(bool on);
    /// Changes the state and the graphic without running the events.
    void setIsOnWithoutNotify(bool on);
    /// A click: flips the state; false (nothing changes) when the toggle is not clickable.
    bool press() override;

    void onEnable() override;

  private:
    void showGraphic();
    UiListeners<bool> onValueChanged_;
};

} // namespace tf
