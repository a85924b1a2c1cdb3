#pragma once
// The scene's waypoint registry: tanks and soldiers take their patrol points from it.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <vector>

namespace tf {

class World;

class Manager : public Component {
  public:
    /// The manager of the running scene: the last one created.
    static inline Ref<Manager> instance;
    std::vector<EntityRef> Waypoints1; // patrol waypoints

    /// The scene's manager, or null when the scene has none (or it was destroyed).
    static Manager* GetInstance();

    void awake() override;

  private:
    // A handle only names a component within its own world.
    static inline const World* instanceWorld_ = nullptr;
};

} // namespace tf
