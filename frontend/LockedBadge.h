#pragma once
// A "locked" mark inside a button: its Image and Text show while the nearest Button above it
// cannot be clicked (a level beyond the player's progress), and hide while it can. A press on
// the locked button says in the mark, for `messageSeconds`, which level to win first: the
// highest one open ("levelComplete").
#include "platform/core/Reflection.h"

#include <string>

namespace tf {

class LockedBadge : public Component {
  public:
    float messageSeconds = 2;

    /// What the mark says after a press: "WIN LEVEL n\nFIRST".
    static std::string winFirst(int level);

    void start() override;
    void lateUpdate() override;

  private:
    void refused();

    std::string locked_; // the mark's own words
    float height_ = 0;   // and its own height
    double until_ = -1;  // unscaled time the message goes at
};

} // namespace tf
