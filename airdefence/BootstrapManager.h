#pragma once
// Two scene-loading actions for controls: the two air-defence ranges.
#include "platform/core/Reflection.h"

namespace tf {

class BootstrapManager : public Component {
  public:
    /// Replaces the running scene with "Example Scene".
    void Scene1();
    /// Replaces the running scene with "Example1 Scene".
    void Scene2();

  private:
    void load(const char* name);
};

} // namespace tf
