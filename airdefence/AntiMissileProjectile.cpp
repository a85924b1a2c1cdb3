#include "airdefence/AntiMissileProjectile.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"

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

namespace {

/// The layers that stop a round on `layer`: those the collision matrix lets it touch, its own
/// excepted (rounds do not stop one another).
LayerMask stoppingLayers(const PhysicsSystem& physics, int layer) {
    if (layer < 0 || layer >= 32) return LayerMask{0};
    return LayerMask{physics.backend().layers().row(layer) & ~(1u << layer)};
}

} // namespace

void AntiMissileProjectile::update() {
    const float step = Speed * world().time().deltaTime();
    Transform& t = transform();
    // A fast round crosses a thin wall within one frame: it is never shown beyond what it
    // strikes. It stops at the surface, where the next physics step reports the contact.
    if (PhysicsSystem* physics = world().system<PhysicsSystem>(); physics && step > 0) {
        const vec3 from = t.position();
        if (auto hit = physics->segmentCast(from, from + t.forward() * step,
                                            stoppingLayers(*physics, entity().layer()), false)) {
            t.setPosition(hit->point);
            return;
        }
    }
    t.translate(vec3(0, 0, step), Space::Self);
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
