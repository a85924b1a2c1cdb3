#pragma once
// The scene's waypoint registry: tanks and soldiers take their patrol points from it.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <vector>

namespace tf {

class Manager : public Component {
  public:
    /// The manager of the running scene: the last one created.
    static inline Ref<Manager> instance;
    std::vector<EntityRef> Waypoints1; // patrol waypoints

    /// The scene's manager, or null when the scene has none (or it was destroyed).
    static Manager* GetInstance() { return instance.get(); }

    void awake() override;
};

} // namespace tf
