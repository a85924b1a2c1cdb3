#pragma once
// Feeds the frame loop's input step: the world's input state reads its devices or script
// once per frame, before any fixed step or update.
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace tf {

class InputSystem : public WorldSystem {
  public:
    explicit InputSystem(Input& input) : input_(input) {}
    void beginFrame(World& world) override {
        const Time& t = world.time();
        input_.beginFrame(t.frameCount(), t.unscaledTime(), t.unscaledDeltaTime());
    }

  private:
    Input& input_;
};

} // namespace tf
