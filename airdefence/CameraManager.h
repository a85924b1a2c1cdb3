#pragma once
// A watching camera that follows one entry of the program-wide list of camera targets; the
// keys X and Z step through the list. Launchers append what they load to the list.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Camera.h"

#include <vector>

namespace tf {

using CameraComponent = Camera;

class CameraManager : public Component {
  public:
    Ref<CameraComponent> Camera;
    vec3 offset{-4, 4, 2}; // added to the target's position along the world axes
    /// Shared by every CameraManager and kept across scene loads.
    static inline std::vector<EntityRef> CameraTargets;
    int currentTarget = 0;

    void start() override;
    void update() override;
    void lateUpdate() override;
};

} // namespace tf
