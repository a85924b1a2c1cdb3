#pragma once
// The line under the loss panel's title that says why the level was lost: "You were
// destroyed" when the player's robot fell, else "Time ran out". Sits on that label.
#include "platform/core/Reflection.h"

namespace tf {

class LossReason : public Component {
  public:
    /// The reason as it stands now.
    const char* reason() const;

    void onEnable() override;
    void update() override;
};

} // namespace tf
