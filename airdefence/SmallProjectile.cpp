/*
 * On contact the round ends its life through the inherited EndOfLife, then spawns one effect
 * chosen by the hit layer.
 */
#include "airdefence/SmallProjectile.h"

#include "rules/HitLayer.h"

namespace tf {

TF_COMPONENT(SmallProjectile, AntiMissileProjectile) {
    t.field("Blood_FX", &SmallProjectile::Blood_FX).field("Dirt_FX", &SmallProjectile::Dirt_FX);
}

void SmallProjectile::OnProjectileContact(const Collision& collision) {
    EndOfLife();
    SpawnEffect(hitLayerOf(world(), collision) == HitLayer::Soldier ? Blood_FX : Dirt_FX);
}

} // namespace tf
