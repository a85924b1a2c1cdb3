#pragma once
// An enemy plane flying straight along its nose. Each contact with a projectile costs one
// point of health; at none it smokes, falls and slows down, and explodes ten seconds later.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

namespace tf {

class Rigidbody;

class Plane : public Component {
  public:
    float Speed = 20;
    float Health = 3;
    float PlaneLifeTime = 600;
    float LerpSpeed = 1; // per second: how fast Speed decays after death
    EntityRef DamageFX;
    EntityRef ExplosionFX;
    Ref<Rigidbody> _rb;
    bool _isDead = false;

    /// The final removal: only the explosion stays.
    void Destroy();

    void start() override;
    void fixedUpdate() override;
    void onContactEnter(const Collision& collision) override;
};

} // namespace tf
