#pragma once
// A test launcher: while Left Shift is held, a batch of tank copies every LaunchRate seconds
// at random points of a box round its own local position.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

namespace tf {

class EnemyTankManager : public Component {
  public:
    vec3 AreaSize{0.f};
    EntityRef TankTemplates;
    float RespawnCount = 1;
    float LaunchRate = 1;
    float nextlaunch = 0;
    bool Fire = false;

    void LaunchTank();
    void update() override;
};

} // namespace tf
