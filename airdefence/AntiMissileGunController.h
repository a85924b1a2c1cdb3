#pragma once
// A two-axis gun turret: a horizontal pivot turns about the vertical axis and carries a
// vertical pivot that raises the barrels. Every physics step, once it has a target, it leads
// the target, turns both pivots toward the aim point within their limits, and fires a volley
// from every barrel whenever it is aimed and reloaded, until its ammunition is spent. Rounds
// come from the pool or are copied one by one.
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <vector>

namespace tf {

class AntiMissileGunController : public Component {
  public:
    EntityRef HorizontalPivot;
    EntityRef VerticalPivot;
    bool HorizontalRotationLimit = false;
    float RightRotationLimit = 0;
    float LeftRotationLimit = 0;
    bool VerticalRotationLimit = false;
    float UpwardsRotationLimit = 0;
    float DownwardsRotationLimit = 0;
    float TurnSpeed = 0; // degrees per second; the vertical pivot turns twice as fast
    bool UsePooling = false;
    float FireRate = 0; // seconds between volleys
    float ProjectileSpeed = 0;
    float ProjectileCount = 0; // rounds left
    EntityRef ProjectileTemplate;
    float Efficiency = 0; // lead factor: 4 leads fully, 0 aims at the target itself
    std::vector<EntityRef> Barrel;
    EntityRef target;
    vec3 predictedTargetPosition{0};
    EntityRef ShootFX;
    EntityRef BulletShellFX;
    vec3 targetlastPosition{0};
    Ref<ParticleSystem> bulletShellFX_PS;
    Ref<ParticleSystem> shootFX_PS;
    float nextFireAllowed = 0;
    bool IsAiming = false;

    static constexpr int32_t kPoolSize = 100;

    void SetTargetGun(EntityRef t) { target = t; }
    /// One firing attempt: a volley from every barrel when aimed, reloaded and not empty.
    void Fire();
    void StopBulletShellEffect();

    /// The set-up, when the entity first becomes active.
    void start() override;
    void fixedUpdate() override;

  protected:
    void LeadTarget();
    void HorizontalRotation();
    void VerticalRotation();
    /// The volley itself (projectiles, ammunition, reload time, shell effect).
    void FireVolley();
    /// Plays the muzzle effect when it was found at set-up.
    void PlayShootEffect();
    bool hasTarget() const { return target.get() != nullptr; }
};

} // namespace tf
