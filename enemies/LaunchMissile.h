#pragma once
// A test launcher: while Left Shift is held it fires a salvo, one missile per launch spot,
// at most every MissileFireRate seconds, all homing on its own target.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <vector>

namespace tf {

class LaunchMissile : public Component {
  public:
    EntityRef Target;
    EntityRef Missile; // template carrying Missile
    std::vector<EntityRef> LaunchSpot;
    float MissileFireRate = 1;
    bool Fire = false;
    float nextlaunch = 0;

    /// One salvo.
    void FireMissile();

    void update() override;
};

} // namespace tf
