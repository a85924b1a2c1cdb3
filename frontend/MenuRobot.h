#pragma once
// The robot on the menu's stand is the one the player chose ("myRobot"), whenever `menu` (the
// main panel) is up: the garage shows others while browsing, and the stand goes back to the
// chosen one when the player leaves it.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <vector>

namespace tf {

class MenuRobot : public Component {
  public:
    EntityRef menu;
    std::vector<EntityRef> robots; // the stand's models, in garage order

    void lateUpdate() override;
};

} // namespace tf
