#pragma once
// A gun that fires ballistic bullets from its muzzle along the muzzle's forward axis, with a
// random spread, at most `fireRate` shots a second: one shot per Fire call, or a stream while
// `firing` is set. Each shot plays the muzzle effect and the shot sound.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <string>

namespace tf {

class AudioSource;
class ParticleSystem;

class BulletGun : public Component {
  public:
    float fireRate = 5;         // shots per second
    float spread = 1;           // degrees off the muzzle axis, at most
    float muzzleVelocity = 150; // world units per second
    int damage = 10;
    int hitForce = 20;
    float drag = 0;
    float gravityScale = 1;
    float bulletLifeTime = 4;
    LayerMask hitLayers{~0u};
    EntityRef muzzle; // where the bullets leave; the gun's own transform when empty
    Ref<ParticleSystem> muzzleEffect;
    Ref<AudioSource> audio;
    std::string sound; // clip of one shot
    bool firing = false;

    /// Fires one shot when the gun has cooled down since the last; true when it fired.
    bool tryFire();
    /// One shot when cooled down (the fire button).
    void Fire() { tryFire(); }
    void StartFiring() { firing = true; }
    void StopFiring() { firing = false; }
    int shotsFired() const { return shots_; }

    void awake() override;
    void update() override;

  private:
    void shoot();
    double nextShot_ = 0;
    int shots_ = 0;
};

} // namespace tf
