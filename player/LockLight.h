#pragma once
// A missile launcher's lock indicator on the HUD: the launcher switches the indicator's
// animator on while a target is locked and off otherwise; this shows the indicator's first
// child exactly while that animator runs.
#include "platform/core/Reflection.h"

namespace tf {

class LockLight : public Component {
  public:
    void update() override;
};

} // namespace tf
