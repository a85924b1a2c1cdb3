#include "airdefence/AntiMissileProjectile.h"

#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(AntiMissileProjectile, PoolObject) {
    t.field("Speed", &AntiMissileProjectile::Speed)
        .field("TimeTodestroy", &AntiMissileProjectile::TimeTodestroy)
        .field("Explosion", &AntiMissileProjectile::Explosion);
}

void AntiMissileProjectile::OnobjectReuse(vec3 target, float speed) {
    transform().lookAt(target, vec3(0, 1, 0));
    Speed = speed;
}

void AntiMissileProjectile::onEnable() {
    // Every activation (the pool's included) gives the round its full lifetime again.
    startRoutine(DestroyDelay());
}

void AntiMissileProjectile::update() {
    transform().translate(vec3(0, 0, Speed * world().time().deltaTime()), Space::Self);
}

Routine AntiMissileProjectile::DestroyDelay() {
    co_await waitSeconds(TimeTodestroy);
    EndOfLife();
    SpawnEffect(Explosion);
}

void AntiMissileProjectile::OnProjectileContact(const Collision&) {
    EndOfLife();
    SpawnEffect(Explosion);
}

void AntiMissileProjectile::EndOfLife() {
    if (IsPooling)
        Destroy(entity());
    else
        world().destroy(&entity(), 0.1f);
}

void AntiMissileProjectile::SpawnEffect(const EntityRef& effect) {
    // A deactivated round keeps its place, so the effect appears where it ended.
    if (Entity* fx = effect.get()) world().instantiate(*fx, transform().position(), transform().rotation());
}

} // namespace tf
