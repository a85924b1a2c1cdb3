#pragma once
// Lets a button show or hide the panel it sits on (menu pages, help pages, pop-ups): the
// panel carries this component and buttons anywhere call its operations.
#include "platform/core/Reflection.h"

namespace tf {

class PanelSwitch : public Component {
  public:
    /// Activates this entity.
    void Show();
    /// Deactivates this entity.
    void Hide();
};

} // namespace tf
