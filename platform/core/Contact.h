#pragma once
// What a contact or trigger enter event tells the components of both entities.
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

#include <vector>

namespace tf {

struct ContactPoint {
    vec3 point{0};
    vec3 normal{0};
};

/// Room a kept list of contact points starts with (a pair's manifold holds up to four), so a
/// steady stream of contacts seldom needs a list to grow.
inline constexpr size_t kContactPointRoom = 8;

/// One new touching pair, seen from one side: "other" is the far collider.
struct Collision {
    ComponentId collider;      // this side's collider
    ComponentId otherCollider; // the far collider
    ComponentId otherBody;     // the far collider's rigid body (null when static)
    EntityId otherEntity;      // the far collider's entity
    EntityId otherBodyEntity;  // the far body's entity (the collider's when static)
    std::vector<ContactPoint> contacts;
    vec3 relativeVelocity{0};
};

} // namespace tf
