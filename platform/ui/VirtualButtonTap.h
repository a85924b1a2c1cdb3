#pragma once
// Lets an on-screen button press a virtual button: Tap (bound to the button's click) holds
// the virtual button `button` for one frame, as a key press would, so whatever reads that
// input (a character's jump, say) sees it go down once.
#include "platform/core/Reflection.h"

#include <string>

namespace tf {

class VirtualButtonTap : public Component {
  public:
    std::string button;

    void Tap();
    void update() override;

  private:
    bool held_ = false;
};

} // namespace tf
