#pragma once
// A "locked" mark inside a button: its Image and Text show while the nearest Button above it
// cannot be clicked (a level beyond the player's progress), and hide while it can.
#include "platform/core/Reflection.h"

namespace tf {

class LockedBadge : public Component {
  public:
    void lateUpdate() override;
};

} // namespace tf
