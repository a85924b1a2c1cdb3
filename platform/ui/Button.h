#pragma once
// A button: a click runs its scene bindings ("onClick" in scene files) in order, then the
// listeners code added with onClick().add(...). A button that is not interactable, or not on
// an active entity with the component enabled, ignores clicks.
#include "platform/ui/Selectable.h"
#include "platform/ui/UiBinding.h"
#include "platform/ui/UiListeners.h"

#include <vector>

namespace tf {

class Button : public Selectable {
  public:
    std::vector<UiBinding> onClickBindings;

    UiListeners<>& onClick() { return onClick_; }
    bool press() override;

  private:
    UiListeners<> onClick_;
};

} // namespace tf
