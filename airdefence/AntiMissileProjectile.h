#pragma once
// A gun round: flies straight along its nose at Speed, ends on its first contact or when its
// lifetime runs out, leaves an effect where it ends, and goes back to its pool when it came
// from one. It does no damage itself: what it hits decides (the round is on the "Projectile"
// layer).
#include "airdefence/PoolObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace tf {

class AntiMissileProjectile : public PoolObject {
  public:
    float Speed = 0;         // set by the gun that fires it
    float TimeTodestroy = 0; // seconds of game time from activation
    EntityRef Explosion;     // effect at the end of life (may be none)

    /// Turns the nose to the target point (world up) and takes the speed.
    void OnobjectReuse(vec3 target, float speed) override;
    /// What a contact does; the variants replace it whole.
    virtual void OnProjectileContact(const Collision& collision);

    void onEnable() override;
    void update() override;
    void onContactEnter(const Collision& collision) final { OnProjectileContact(collision); }

  protected:
    /// Back to the pool (deactivated) or, for a copy not from a pool, destroyed 0.1 s later.
    void EndOfLife();
    /// A copy of the effect at the round's position and rotation, when it is set.
    void SpawnEffect(const EntityRef& effect);
    Routine DestroyDelay();
};

} // namespace tf
