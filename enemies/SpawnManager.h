#pragma once
// A test launcher: while its key is held, a batch of copies of its template every LaunchRate
// seconds at random points of a box round its own local position. The tank launcher listens
// to Left Shift, the plane launcher to Right Shift; they differ only in those names and keys.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/input/Key.h"

namespace tf {

class SpawnManager : public Component {
  public:
    vec3 AreaSize{0.f};
    EntityRef Templates; // "TankTemplates" or "PlanesTemplates" in content
    float RespawnCount = 1;
    float LaunchRate = 1;
    float nextlaunch = 0;
    bool Fire = false;

    /// Releases one batch.
    void Launch();
    void update() override;

  protected:
    explicit SpawnManager(Key key) : key_(key) {}

  private:
    Key key_;
};

class EnemyTankManager : public SpawnManager {
  public:
    EnemyTankManager() : SpawnManager(Key::LeftShift) {}
};

class EnemyPlaneManager : public SpawnManager {
  public:
    EnemyPlaneManager() : SpawnManager(Key::RightShift) {}
};

} // namespace tf
