#pragma once
// The world's bullets: a pool of ballistic bullets under gravity and drag. Every physics step
// (after the simulation's own step) each bullet moves along its velocity and the segment it
// covered is tested with a ray cast, so no hit is missed at any speed or step length. A bullet
// that hits ends there and tells the nearest BulletHitReceiver on the struck collider's entity
// or above it. Bullets leave the pool when they hit or their life time ends.
//
// The pool keeps its storage: once it has held as many bullets as a scene fires at once,
// firing and flying allocate nothing.
#include "platform/core/WorldSystem.h"
#include "platform/packages/ballistics/Bullet.h"

#include <cstddef>
#include <span>
#include <vector>

namespace tf {

class World;
class PhysicsSystem;

struct BallisticsStats {
    uint64_t fired = 0;
    uint64_t hits = 0;    // bullets that struck a collider
    uint64_t expired = 0; // bullets whose life time ran out
};

class BallisticsSystem : public WorldSystem {
  public:
    explicit BallisticsSystem(size_t reserve = 1024);

    /// The world's system, added on first use (after the physics, so bullets test the poses
    /// each physics step leaves).
    static BallisticsSystem& of(World& world);

    /// Puts a bullet in flight from the shot's origin.
    void fire(const BulletShot& shot);
    /// Moves every bullet by one step and delivers the hits (the physics step calls it).
    void fixedStep(World& world, float dt) override;
    /// Drops every bullet (a scene load).
    void sceneBuilt(World&, const SceneInfo&) override { bullets_.clear(); }

    std::span<const Bullet> bullets() const { return bullets_; }
    size_t capacity() const { return bullets_.capacity(); }
    const BallisticsStats& stats() const { return stats_; }

  private:
    struct Pending {
        BulletHit hit;
        Bullet bullet;
    };
    std::vector<Bullet> bullets_;
    std::vector<Pending> hits_;
    BallisticsStats stats_;
};

} // namespace tf
