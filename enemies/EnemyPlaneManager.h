#pragma once
// A test launcher: while Right Shift is held, a batch of plane copies every LaunchRate
// seconds at random points of a box round its own local position.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

namespace tf {

class EnemyPlaneManager : public Component {
  public:
    vec3 AreaSize{0.f};
    EntityRef PlanesTemplates;
    float RespawnCount = 1;
    float LaunchRate = 1;
    float nextlaunch = 0;
    bool Fire = false;

    void LaunchPlane();
    void update() override;
};

} // namespace tf
