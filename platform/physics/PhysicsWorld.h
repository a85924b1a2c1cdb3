#pragma once
// The rigid-body world the engine's physics components sit on: bodies, colliders, layers,
// one fixed step at a time, the contact and trigger pairs that step began, and queries.
//
// Bodies and colliders are named by handles; a stale handle is ignored. A collider belongs to
// one body (its pose is then relative to the body) or is static (its pose is in the world).
// Solid colliders of a body form its shape; a body's centre of mass is its origin. Triggers
// touch nothing and report overlaps. Contacts and trigger overlaps are reported only when a
// body takes part: a contact needs a dynamic body, a trigger overlap any body (dynamic or
// kinematic). Single-threaded and deterministic: the same calls in the same order give the
// same state (see stateHash).
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsTypes.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tf {

class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- World -----------------------------------------------------------------------------
    void setGravity(const vec3& g);
    vec3 gravity() const; // (0, -9.81, 0) until set
    /// Advances exactly one step of dt seconds (the caller owns the fixed-step accumulator),
    /// then works out which collider pairs began touching. A dt <= 0 does nothing.
    void step(float dt);
    /// Pairs of solid colliders that began touching in the last step, each once, ordered by
    /// (colliderA, colliderB). A pair counts as touching from the step its shapes come within
    /// Bullet's contact threshold (about 2% of the smaller shape's size) until they part by
    /// more than that, so a body resting on the ground reports one event, not one per step.
    /// A collider or body that leaves the simulation drops its pairs: coming back reports anew.
    const std::vector<ContactEvent>& contactEvents() const;
    /// Same, for pairs where at least one collider is a trigger.
    const std::vector<ContactEvent>& triggerEvents() const;
    /// FNV-1a hash of every body's pose and velocities in handle order.
    uint64_t stateHash() const;
    /// Changes whenever a static collider comes, goes, moves, changes shape or layer: what a
    /// query found among static colliders still stands while it reads the same.
    uint64_t staticRevision() const;

    // --- Layers ----------------------------------------------------------------------------
    void setLayerNames(const std::array<std::string, 32>& names);
    int layerIndex(std::string_view name) const;
    /// Bits of the named layers; an unknown name logs an error and adds nothing.
    uint32_t layerMask(std::initializer_list<std::string_view> names) const;
    uint32_t layerMask(const std::vector<std::string>& names) const;
    void setLayersCollide(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;
    /// The whole matrix at once (bit b of rows[a]: a and b touch), e.g. from project settings.
    void setCollisionMatrix(const std::array<uint32_t, 32>& rows);
    const PhysicsLayers& layers() const;

    // --- Bodies ----------------------------------------------------------------------------
    BodyId createBody(const BodyDesc& desc = {});
    /// Removes the body for good. Its colliders stay, made static where they are.
    void destroyBody(BodyId id);
    bool contains(BodyId id) const;
    size_t bodyCount() const;

    /// A disabled body leaves the simulation (no contacts, not found by queries, no forces)
    /// with its colliders; enabling it brings it back with its pose and velocities.
    void setBodyEnabled(BodyId id, bool enabled);
    bool bodyEnabled(BodyId id) const;

    /// Teleports the body (dynamic or kinematic); queries see it at once. A kinematic body
    /// moved this way pushes what it meets in the next step, with the velocity of the move.
    void setBodyPose(BodyId id, const vec3& position, const quat& rotation);
    Pose bodyPose(BodyId id) const;
    /// Asks for the memory that reading the body's pose touches: its record at `stage` 0,
    /// then (once that has come in) its Bullet body at stage 1.
    void prefetchBody(BodyId id, int stage) const;
    /// Moves the body like setBodyPose, but a continuous one (see setContinuous) is swept
    /// there from where it is: it stops at the first solid collider in its way that it may
    /// touch, and that pair is reported in the next step's contact events even when the
    /// step's own test no longer finds them touching. Made for bodies moved by code every
    /// frame (projectiles), which would otherwise pass through thin walls between two steps.
    void sweepBodyTo(BodyId id, const vec3& position, const quat& rotation);

    /// Mass in kilograms (> 0; anything else logs a warning and is ignored).
    void setMass(BodyId id, float mass);
    float mass(BodyId id) const;
    void setDrag(BodyId id, float drag); // >= 0
    /// Surface friction of the body (>= 0; 0.5 until set). A contact uses the product of both
    /// sides' friction, so a body at 0 slides on anything: characters that set their own
    /// velocity use that.
    void setFriction(BodyId id, float friction);
    float friction(BodyId id) const;
    /// Resistance to rolling (and to spinning in place) on a surface, >= 0 (0 until set): the
    /// torque that holds a roll back is this times the other surface's friction times the
    /// push between them, so a ball or a barrel slows and stops instead of rolling for ever.
    void setRollingFriction(BodyId id, float friction);
    float rollingFriction(BodyId id) const;
    /// Below both speeds (m/s and rad/s, >= 0; 0.1 and 0.1 until set) for two seconds the body
    /// falls asleep and costs nothing until something wakes it.
    void setSleepThresholds(BodyId id, float speed, float angularSpeed);
    float sleepSpeed(BodyId id) const;
    float sleepAngularSpeed(BodyId id) const;
    float drag(BodyId id) const;
    void setAngularDrag(BodyId id, float drag);
    float angularDrag(BodyId id) const;
    void setUseGravity(BodyId id, bool on);
    bool useGravity(BodyId id) const;
    /// Kinematic bodies ignore gravity, forces and contacts but push dynamic bodies. Switching
    /// back to dynamic starts the body at rest.
    void setKinematic(BodyId id, bool kinematic);
    bool isKinematic(BodyId id) const;
    void setConstraints(BodyId id, BodyConstraints constraints);
    BodyConstraints constraints(BodyId id) const;
    /// Continuous collision detection: the step's motion is swept with a sphere a little
    /// smaller than the body's thinnest solid collider, and stopped at the first hit.
    void setContinuous(BodyId id, bool on);
    bool continuous(BodyId id) const;

    /// Velocities (world, m/s and rad/s). Setting one on a frozen axis leaves that axis at 0.
    void setVelocity(BodyId id, const vec3& v);
    vec3 velocity(BodyId id) const;
    void setAngularVelocity(BodyId id, const vec3& w);
    vec3 angularVelocity(BodyId id) const;

    /// Forces and torques in world axes, or in the body's own axes for the Relative forms.
    /// They wake a sleeping body; a kinematic or disabled body ignores them.
    void addForce(BodyId id, const vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(BodyId id, const vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(BodyId id, const vec3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(BodyId id, const vec3& torque, ForceMode mode = ForceMode::Force);

    bool isSleeping(BodyId id) const;
    void wakeUp(BodyId id);

    // --- Colliders -------------------------------------------------------------------------
    /// A box of full `size`, its centre at `centre` in the collider's frame.
    ColliderId addBox(const ColliderDesc& desc, const vec3& size, const vec3& centre = vec3(0.f));
    ColliderId addSphere(const ColliderDesc& desc, float radius, const vec3& centre = vec3(0.f));
    /// `height` is end to end, caps included (a height below 2 * radius gives a sphere).
    ColliderId addCapsule(const ColliderDesc& desc, float radius, float height,
                          const vec3& centre = vec3(0.f), Axis direction = Axis::Y);
    /// A triangle mesh (three indices per triangle, vertices in the collider's frame). Meshes
    /// are static only: one given a body stays in the world where the body was, with a warning.
    ColliderId addMesh(const ColliderDesc& desc, const std::vector<vec3>& vertices,
                       const std::vector<uint32_t>& indices);
    void destroyCollider(ColliderId id);
    bool contains(ColliderId id) const;
    size_t colliderCount() const;

    /// Reshapes while running; asking a collider of another shape for it logs a warning.
    void setBox(ColliderId id, const vec3& size, const vec3& centre);
    void setSphere(ColliderId id, float radius, const vec3& centre);
    void setCapsule(ColliderId id, float radius, float height, const vec3& centre);
    void setCapsuleDirection(ColliderId id, Axis direction);
    ColliderShape colliderShape(ColliderId id) const;

    void setColliderEnabled(ColliderId id, bool enabled);
    bool colliderEnabled(ColliderId id) const;
    /// Relative to its body, or the world pose of a static collider.
    void setColliderPose(ColliderId id, const vec3& position, const quat& rotation);
    Pose colliderPose(ColliderId id) const;
    /// Where the collider is in the world now.
    Pose colliderWorldPose(ColliderId id) const;
    /// Moves the collider to another body (pose relative to it) or, with a null body, makes
    /// it static (pose in the world).
    void setColliderBody(ColliderId id, BodyId body, const vec3& position, const quat& rotation);
    BodyId colliderBody(ColliderId id) const;
    void setTrigger(ColliderId id, bool trigger);
    bool isTrigger(ColliderId id) const;
    void setColliderLayer(ColliderId id, uint32_t layer);
    uint32_t colliderLayer(ColliderId id) const;
    uint64_t userId(ColliderId id) const;

    // --- Queries ---------------------------------------------------------------------------
    /// Closest collider on the layers of `layerMask` hit by the ray within maxDistance.
    /// The direction need not be normalised; a zero one hits nothing.
    std::optional<RayHit> raycast(const vec3& origin, const vec3& direction, float maxDistance,
                                  uint32_t layerMask = ~0u, bool includeTriggers = false) const;
    /// Closest collider hit on the segment from `from` to `to` (a swept test of a moving
    /// point, such as a bullet's step); a zero-length segment hits nothing.
    std::optional<RayHit> segmentCast(const vec3& from, const vec3& to, uint32_t layerMask = ~0u,
                                      bool includeTriggers = false) const;
    /// First collider a sphere of `radius` moved from `from` to `to` touches (the distance is
    /// how far its centre got); one touching at the start is not reported.
    std::optional<RayHit> sphereCast(const vec3& from, const vec3& to, float radius, uint32_t layerMask = ~0u,
                                     bool includeTriggers = false) const;
    /// Every collider on the layers of `layerMask` whose shape touches the sphere, ordered by
    /// collider handle (index). Broadphase boxes first, then an exact shape test.
    std::vector<ColliderId> overlapSphere(const vec3& centre, float radius, uint32_t layerMask = ~0u,
                                          bool includeTriggers = false) const;
    /// The same into `out` (emptied first), whose memory is kept from call to call.
    void overlapSphere(const vec3& centre, float radius, std::vector<ColliderId>& out, uint32_t layerMask = ~0u,
                       bool includeTriggers = false) const;

    struct Impl;
    /// The library side, for the engine's own pieces built directly on it (raycast vehicles).
    Impl& impl() const { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

} // namespace tf
