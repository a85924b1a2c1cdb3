#pragma once
// What buttons and toggles share: the interactable flag, the press a click or the focused
// activation runs, and the focus and pointer-press state the UI system keeps on them (one
// focused widget per world at most). Deactivating or disabling a widget drops that state.
#include "platform/core/Reflection.h"
#include "platform/ui/UiListeners.h"

namespace tf {

class UiSystem;

class Selectable : public Component {
  public:
    bool interactable = true;

    /// True when a click would run now: interactable, on an active entity, enabled.
    bool clickable() const { return interactable && isActiveAndEnabled(); }
    /// A click; false (nothing runs) when not clickable.
    virtual bool press() = 0;

    /// Listeners told of a player's press on the widget while it is not interactable (a locked
    /// level's button says why).
    UiListeners<>& onRefused() { return onRefused_; }

    bool focused() const { return focused_; }
    bool pressed() const { return pressed_; }

    void onDisable() override;

  private:
    friend class UiSystem;
    bool focused_ = false;
    bool pressed_ = false;
    UiListeners<> onRefused_;
};

} // namespace tf
