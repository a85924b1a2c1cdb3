#pragma once
// The plain values PhysicsWorld takes and gives: handles, settings of bodies and colliders,
// contact and trigger events and ray hits. Nothing here knows the physics library.
#include "platform/core/Contact.h"
#include "platform/core/Math.h"

#include <compare>
#include <cstdint>
#include <vector>

namespace tf {

/// A rigid body: slot index plus generation. A handle to a destroyed body is ignored by
/// every call (getters give defaults), so holding one past its body's life is safe.
struct BodyId {
    uint32_t index = 0;
    uint32_t gen = 0; // 0 never names a live body
    explicit operator bool() const { return gen != 0; }
    auto operator<=>(const BodyId&) const = default;
};

/// A collider, with the same rules as BodyId.
struct ColliderId {
    uint32_t index = 0;
    uint32_t gen = 0;
    explicit operator bool() const { return gen != 0; }
    auto operator<=>(const ColliderId&) const = default;
};

/// How addForce and addTorque read their vector. Force and Acceleration are continuous: they
/// add up over the calls made before a step and act during it. Impulse and VelocityChange act
/// at once. Force and Impulse are divided by the mass (or the inertia); the other two are not.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

/// Per-axis freezes, in world axes. A frozen axis keeps its position (or rotation) whatever
/// pushes the body; teleports still move it.
enum class BodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 0,
    FreezePositionY = 1u << 1,
    FreezePositionZ = 1u << 2,
    FreezeRotationX = 1u << 3,
    FreezeRotationY = 1u << 4,
    FreezeRotationZ = 1u << 5,
    FreezePosition = 0x7,
    FreezeRotation = 0x38,
    FreezeAll = 0x3f,
};
constexpr BodyConstraints operator|(BodyConstraints a, BodyConstraints b) {
    return BodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr BodyConstraints operator&(BodyConstraints a, BodyConstraints b) {
    return BodyConstraints(uint32_t(a) & uint32_t(b));
}
constexpr bool hasFlag(BodyConstraints set, BodyConstraints flag) {
    return (uint32_t(set) & uint32_t(flag)) != 0;
}

enum class Axis { X, Y, Z };

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

struct Pose {
    vec3 position{0.f};
    quat rotation{1.f, 0.f, 0.f, 0.f};
};

/// A new body's settings. Drag and angular drag slow the body like a game engine does: each
/// step multiplies the velocity by 1 / (1 + drag * dt).
struct BodyDesc {
    Pose pose;
    float mass = 1.f;
    float drag = 0.f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool kinematic = false;
    /// Continuous collision detection, for bodies fast enough to cross a thin wall in a step.
    bool continuous = false;
    BodyConstraints constraints = BodyConstraints::None;
    bool enabled = true;
    /// Resistance to rolling and to spinning in place on a surface (see PhysicsWorld).
    float rollingFriction = 0.f;
    /// Below both speeds (m/s, rad/s) for two seconds the body falls asleep.
    float sleepSpeed = 0.1f;
    float sleepAngularSpeed = 0.1f;
};

/// A new collider's placement and identity; its shape comes with the add call.
struct ColliderDesc {
    /// The body it belongs to; a null (or stale) handle makes a static collider.
    BodyId body;
    /// Relative to the body, or in the world for a static collider.
    Pose pose;
    bool trigger = false;
    uint32_t layer = 0;  // 0..31
    uint64_t userId = 0; // the caller's own id, handed back in events and hits
    bool enabled = true;
};

/// One pair of colliders that started touching (or overlapping, for triggers) in the last
/// step. A is the collider with the lower id.
struct ContactEvent {
    ColliderId colliderA, colliderB;
    BodyId bodyA, bodyB; // null for a static collider
    uint64_t userIdA = 0, userIdB = 0;
    /// World points, each with the normal pointing from B towards A.
    std::vector<ContactPoint> points;
    /// Mean of the points' normals (from B towards A).
    vec3 normal{0.f};
    /// Linear velocity of A's body minus B's, as they met (before the step resolved them).
    vec3 relativeVelocity{0.f};
};

struct RayHit {
    vec3 point{0.f};
    vec3 normal{0.f}; // facing the ray's origin
    float distance = 0.f;
    ColliderId collider;
    BodyId body;
    uint64_t userId = 0;
};

} // namespace tf
