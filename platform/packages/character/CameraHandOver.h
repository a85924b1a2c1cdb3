#pragma once
// Hands the camera on its entity from one view to the next: every frame it takes the pose of
// the first active entity of `views` (camera rigs that place themselves: an orbit camera, a
// chase camera, a follow rig), and when that changes it glides from where it was to the new
// view over `blendTime` seconds of unscaled time instead of cutting.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <vector>

namespace tf {

class CameraHandOver : public Component {
  public:
    std::vector<EntityRef> views;
    float blendTime = 0.8f;

    /// The view followed now (null when none is active).
    Entity* current() const { return current_.get(); }
    bool blending() const { return blend_ < 1; }

    void lateUpdate() override;

  private:
    EntityRef current_;
    float blend_ = 1; // 0..1 through the hand-over
    vec3 fromPosition_{0.0f};
    quat fromRotation_{1, 0, 0, 0};
};

} // namespace tf
