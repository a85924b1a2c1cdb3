#pragma once
// A ballistic bullet in flight, and what a hit tells its receiver.
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace tf {

/// What a gun hands over when it fires.
struct BulletShot {
    vec3 origin{0.f};
    vec3 velocity{0.f};   // world units per second
    int damage = 0;       // hit points taken by a receiver that counts damage
    int hitForce = 0;     // impulse along the bullet's direction on a hit
    float drag = 0;       // per second, like a body's drag
    float gravityScale = 1;
    float lifeTime = 5;   // seconds before an unspent bullet is dropped
    LayerMask mask{~0u};  // layers it can hit
    EntityId shooter;     // the firing entity (for the receivers' information)
};

struct Bullet {
    vec3 position{0.f};
    vec3 velocity{0.f};
    vec3 origin{0.f};     // where it was fired
    vec3 forward{0, 0, 1}; // unit direction of flight as fired, and as it hit
    int damage = 0;
    int hitForce = 0;
    float drag = 0;
    float gravityScale = 1;
    float age = 0;
    float lifeTime = 5;
    LayerMask mask{~0u};
    EntityId shooter;

    /// The direction of flight now.
    vec3 direction() const {
        float s = glm::length(velocity);
        return s > 1e-6f ? velocity / s : forward;
    }
};

struct BulletHit {
    vec3 point{0.f};
    vec3 normal{0.f}; // of the surface, facing where the bullet came from
    EntityId entity;  // the collider's entity
    ComponentId collider;
};

} // namespace tf
