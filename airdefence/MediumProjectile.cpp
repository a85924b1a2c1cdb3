/*
 * On contact the round first retires itself, by deactivation when pooled or delayed destruction
 * otherwise, then spawns one effect picked by the layer it hit.
 */
#include "airdefence/MediumProjectile.h"

#include "rules/HitLayer.h"
#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(MediumProjectile, AntiMissileProjectile) {
    t.field("BodyExplosion_FX", &MediumProjectile::BodyExplosion_FX);
}

void MediumProjectile::OnProjectileContact(const Collision& collision) {
    if (IsPooling)
        entity().setActive(false);
    else
        world().destroy(&entity(), 0.1f);
    SpawnEffect(hitLayerOf(world(), collision) == HitLayer::Soldier ? BodyExplosion_FX : Explosion);
}

} // namespace tf
