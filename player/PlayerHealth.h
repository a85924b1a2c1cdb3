#pragma once
// The player's hit points on the HUD: the health bar's fill follows the robot's damage
// component, and the robot's death loses the level as the clock running out does.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

namespace tf {

class DamageManager;
class GameManager;
class Image;

class PlayerHealth : public Component {
  public:
    Ref<DamageManager> damageManager; // the robot's; else the player-flagged one on "Player"
    Ref<Image> healthBar;             // its fill shows the hit points left
    Ref<GameManager> gameManager;
    int maxHp = 0; // full bar; the robot's hit points at the start when 0

    bool dead() const { return dead_; }

    void update() override;

  private:
    DamageManager* find();
    bool seen_ = false;
    bool dead_ = false;
};

} // namespace tf
