#pragma once
// The level-selection screen: numbers the buttons found under it, locks those beyond the
// player's progress ("levelComplete", the highest unlocked level) and starts the chosen level.
// Button j (0-based, in hierarchy order) stands for level j + 1. The garage runs the unlock
// pass again after a robot is chosen.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <vector>

namespace tf {

class Button;

class getNames : public Component {
  public:
    std::vector<Ref<Button>> buttons; // as authored until the set-up collects the buttons below
    EntityRef Loading;                // shown while the gameplay scene loads

    /// Makes levels 2 to the stored "levelComplete" interactable (level 1 is left alone).
    void LevelUnlockButtonsAwake();
    /// Starts level `buttonNo`: loading overlay, "currentLevel", scene 1, an interstitial.
    void ButtonClicked(int buttonNo);

    void awake() override;
    void start() override;
};

} // namespace tf
