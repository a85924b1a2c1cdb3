#pragma once
// Frame step 6 for animation: advances every enabled animator on an active entity and
// every particle system on an active entity by the frame's (scaled) step. Holds the
// controller library animators look their controller up in; the app loads it from
// content with loadAnimatorControllers and hands it over.
#include "platform/anim/AnimatorController.h"
#include "platform/core/WorldSystem.h"

#include <memory>
#include <string_view>
#include <vector>

namespace tf {

class Animator;
class ParticleSystem;

class AnimationSystem : public WorldSystem {
  public:
    AnimationSystem() = default;
    explicit AnimationSystem(AnimatorControllerLibrary controllers) : controllers_(std::move(controllers)) {}

    /// Animators already running keep the controller they found.
    void setControllers(AnimatorControllerLibrary controllers) { controllers_ = std::move(controllers); }
    const AnimatorControllerLibrary& controllers() const { return controllers_; }
    std::shared_ptr<const AnimatorController> findController(std::string_view name) const {
        return controllers_.find(name);
    }

    void animate(World& world, float dt) override;

  private:
    AnimatorControllerLibrary controllers_;
    // This frame's animators and particle systems; kept so that a frame allocates nothing.
    std::vector<Animator*> animators_;
    std::vector<ParticleSystem*> particles_;
};

} // namespace tf
