#pragma once
// The car form's missile launcher; its lock indicator is tagged "carmissile" and its
// tutorial pointer is the one for missiles in level 3.
#include "player/MissileLauncher.h"

namespace tf {

class carFire : public MissileLauncher {
  protected:
    const char* indicatorTag() const override { return "carmissile"; }
    int tutorialLevel() const override { return 3; }
    const char* tutorialPointer() const override { return "missilePointer"; }
    void launched() override { showimage = true; }
};

} // namespace tf
