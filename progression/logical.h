#pragma once
// Lives with a regeneration countdown: losing a life starts the countdown, and when it runs
// below one second the life comes back. Both can be saved to and restored from the store.
//
// Nothing winds `timer` back up after a countdown: only the default and a restore set it, so
// a countdown that starts below one second ends on its first frame.
#include "platform/core/Reflection.h"

namespace tf {

class logical : public Component {
  public:
    float timer = 15;
    int lives = 5;
    bool showTimer = false;

    void GameOver();
    void OnGameClose();
    void OnGameStartorResume();

    void start() override;
    void update() override;
};

} // namespace tf
