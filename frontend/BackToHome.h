#pragma once
// The way back from a scene that is no level (the air-defence ranges): `Home`, bound to the
// scene's Home button, and the back key (Escape) load the home scene at normal speed.
#include "platform/core/Reflection.h"

namespace tf {

class BackToHome : public Component {
  public:
    /// Time scale 1, then the home scene replaces this one after the frame.
    void Home();

    void update() override;
};

} // namespace tf
