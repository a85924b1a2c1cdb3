#pragma once
// A small-calibre round: blood on a soldier, dirt on anything else.
#include "airdefence/AntiMissileProjectile.h"

namespace tf {

class SmallProjectile : public AntiMissileProjectile {
  public:
    EntityRef Blood_FX; // hit on a soldier
    EntityRef Dirt_FX;  // any other hit

    void OnProjectileContact(const Collision& collision) override;
};

} // namespace tf
