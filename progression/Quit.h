#pragma once
// Closes the application when the device's back key (reported as Escape) goes down.
#include "platform/core/Reflection.h"

namespace tf {

class Quit : public Component {
  public:
    void update() override;
};

} // namespace tf
