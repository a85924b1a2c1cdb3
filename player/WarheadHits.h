#pragma once
// On a player's form: a contact with a body that carries a Warhead whose layers include this
// form's is a hit, handed to the form's hit box (its Hit_Box, which passes it on to the
// robot's hit points) as a blow at the contact point along the striker's flight; without a
// hit box, to `damageManager` directly (by default the hit points of the HUD's PlayerHealth,
// the robot's in play). One hit per contact that begins.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

namespace tf {

class DamageManager;

class WarheadHits : public Component {
  public:
    Ref<DamageManager> damageManager; // used when the form has no Hit_Box

    void onContactEnter(const Collision& collision) override;

  private:
    DamageManager* playerDamage();
    bool warned_ = false;
};

} // namespace tf
