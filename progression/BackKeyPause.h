#pragma once
// The device's back key (Escape on a desktop) in the gameplay scene: it pauses the level while
// it is played, and resumes it from the pause panel. Behind a result panel it does nothing.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

namespace tf {

class GameManager;

class BackKeyPause : public Component {
  public:
    Ref<GameManager> gameManager;

    void update() override;
};

} // namespace tf
