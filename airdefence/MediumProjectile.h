#pragma once
// A medium-calibre round: a body effect on a soldier, its explosion on anything else.
#include "airdefence/AntiMissileProjectile.h"

namespace tf {

class MediumProjectile : public AntiMissileProjectile {
  public:
    EntityRef BodyExplosion_FX; // hit on a soldier

    void OnProjectileContact(const Collision& collision) override;
};

} // namespace tf
