#pragma once
// The flying car's missile launcher; its lock indicator is tagged "flymissile", the first
// child of the target frame (tagged "targetCanvas") shows while locked, and its tutorial
// pointer is the one for flying missiles in level 5.
#include "player/MissileLauncher.h"

namespace tf {

class newFire : public MissileLauncher {
  protected:
    const char* indicatorTag() const override { return "flymissile"; }
    int tutorialLevel() const override { return 5; }
    const char* tutorialPointer() const override { return "flyMissilePOinter"; }
    void findFrame() override;
    void showLock(bool locked) override;
};

} // namespace tf
