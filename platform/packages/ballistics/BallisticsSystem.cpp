/*
 * Keeps the bullets in flight in one unordered vector and moves them in `fixedStep`. `fire` only
 * adds a bullet, which first moves on the next step. Each step integrates a bullet, casts the
 * segment it covered, then keeps or removes it, collecting hits in `hits_`. Receivers are called
 * after that loop, so a shot fired from a callback cannot disturb it.
 */
#include "platform/packages/ballistics/BallisticsSystem.h"

#include "platform/core/World.h"
#include "platform/packages/ballistics/BulletHitReceiver.h"
#include "platform/physics/PhysicsSystem.h"

#include <cmath>

namespace tf {

BallisticsSystem::BallisticsSystem(size_t reserve) {
    bullets_.reserve(reserve);
    hits_.reserve(reserve / 4 + 16);
}

BallisticsSystem& BallisticsSystem::of(World& world) {
    if (auto* s = world.system<BallisticsSystem>()) return *s;
    auto made = std::make_unique<BallisticsSystem>();
    BallisticsSystem& out = *made;
    world.addSystem(std::move(made));
    return out;
}

void BallisticsSystem::fire(const BulletShot& shot) {
    Bullet b;
    b.position = shot.origin;
    b.origin = shot.origin;
    b.velocity = shot.velocity;
    float speed = glm::length(shot.velocity);
    b.forward = speed > 1e-6f ? shot.velocity / speed : vec3(0, 0, 1);
    b.damage = shot.damage;
    b.hitForce = shot.hitForce;
    b.drag = std::max(shot.drag, 0.0f);
    b.gravityScale = shot.gravityScale;
    b.lifeTime = shot.lifeTime;
    b.mask = shot.mask;
    b.shooter = shot.shooter;
    bullets_.push_back(b);
    ++stats_.fired;
}

void BallisticsSystem::fixedStep(World& world, float dt) {
    if (bullets_.empty() || !(dt > 0)) return;
    PhysicsSystem* physics = world.system<PhysicsSystem>();
    const vec3 gravity = physics ? physics->gravity() : vec3(0, -9.81f, 0);
    hits_.clear();
    for (size_t i = 0; i < bullets_.size();) {
        Bullet& b = bullets_[i];
        b.velocity += gravity * (b.gravityScale * dt);
        // With drag 1 and a 0.02 s step the factor is 1/1.02, about 0.98. It cannot go negative,
        // so strong drag slows a bullet but never reverses it.
        if (b.drag > 0) b.velocity *= 1.0f / (1.0f + b.drag * dt);
        const vec3 to = b.position + b.velocity * dt;
        bool ended = false;
        if (physics)
            if (auto hit = physics->segmentCast(b.position, to, b.mask, false)) {
                b.position = hit->point;
                b.forward = glm::normalize(b.velocity);
                hits_.push_back({BulletHit{hit->point, hit->normal, hit->entity, hit->collider}, b});
                ended = true;
            }
        if (!ended) b.position = to;
        b.age += dt;
        if (!ended && b.age >= b.lifeTime) {
            ended = true;
            ++stats_.expired;
        }
        if (ended) {
            // The last bullet fills the gap, so `i` stays put to process it next. A pending hit
            // holds its own copy of the bullet because this overwrites the slot.
            bullets_[i] = bullets_.back();
            bullets_.pop_back();
        } else {
            ++i;
        }
    }
    // Receivers may fire, spawn and destroy: they hear of their hits after the pool settled.
    for (const Pending& p : hits_) {
        ++stats_.hits;
        // Looked up by id because an earlier receiver may have destroyed the entity; the hit is
        // counted either way.
        Entity* struck = world.get(p.hit.entity);
        if (!struck) continue;
        for (Entity* e = struck; e; e = e->transform().parent())
            if (auto* receiver = e->getComponent<BulletHitReceiver>()) {
                if (receiver->isActiveAndEnabled()) receiver->onBulletHit(p.hit, p.bullet);
                // The nearest receiver ends the climb even when it is disabled, so the hit does
                // not pass on to a parent's receiver.
                break;
            }
    }
}

} // namespace tf
