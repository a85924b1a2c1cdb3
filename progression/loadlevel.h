#pragma once
// Starts loading scene 2 in the background as soon as its scene runs; the loaded scene
// replaces the current one when ready.
#include "platform/core/Reflection.h"

namespace tf {

class loadlevel : public Component {
  public:
    void start() override;
};

} // namespace tf
