#pragma once
// The world's physics: owns the simulation the Rigidbody and collider components live in,
// runs it once per fixed step and tells the components what touched.
//
// Each fixed step (after the fixed updates): entities moved by code since the last step are
// pushed to their bodies and colliders (and settings changed by reflection, layers and
// scales), the simulation advances one step, dynamic bodies' poses are pulled back into their
// entities (parents before children), then the step's new contacts and trigger entries are
// delivered, each pair once per side, to the components of the collider's entity and of its
// rigid body's entity when that is another one (onContactEnter / onTriggerEnter). A pair is
// skipped when either collider's component is gone by then.
//
// What a side is told (Collision): its own collider, the other collider, the other's
// Rigidbody (null when static) and their entities, the contact points with normals pointing
// out of the other collider towards this one, and the relative velocity as the pair met:
// the other body's velocity minus this one's (how fast the other came at it).
//
// Layers: the 32 names, the collision matrix, gravity and the kill height come from the
// project settings. A dynamic body that falls below the kill height is parked (see
// Rigidbody.h), so that what drops off the edge of a level stops costing a step.
// Queries see the simulation as the last step (or syncTransforms) left it: an entity moved by
// code since then is found where it was, unless auto sync is on (every query then pushes
// moves first, at the price of a pass over every body and collider). Queries include trigger
// colliders unless told otherwise, as the game's content expects.
#include "platform/core/Handle.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Ref.h"
#include "platform/core/WorldSystem.h"
#include "platform/physics/PhysicsWorld.h"

#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

class World;
class Entity;
class Rigidbody;
class Collider;

/// Every layer.
inline constexpr LayerMask kAllLayers{~0u};

struct RaycastHit {
    vec3 point{0.f};
    vec3 normal{0.f}; // of the surface hit, facing the ray's origin
    float distance = 0.f;
    ComponentId collider;
    ComponentId rigidbody; // null for a static collider
    EntityId entity;       // the collider's entity
};

/// Running totals since the system was made.
struct PhysicsStats {
    uint64_t steps = 0;
    uint64_t contacts = 0; // contact pairs that began
    uint64_t triggers = 0; // trigger pairs that began
};

class PhysicsSystem : public WorldSystem {
  public:
    /// Layers, matrix and gravity from the world's SceneManager when it has one, else defaults.
    explicit PhysicsSystem(World& world);
    PhysicsSystem(World& world, const ProjectSettings& project);
    ~PhysicsSystem() override;

    void applyProject(const ProjectSettings& project);
    void fixedStep(World& world, float dt) override;

    // --- Queries ---------------------------------------------------------------------------
    /// The closest collider on the mask's layers hit within maxDistance (the direction need
    /// not be normalised; a zero one hits nothing).
    std::optional<RaycastHit> raycast(const vec3& origin, const vec3& direction, float maxDistance = 1e6f,
                                      LayerMask mask = kAllLayers, bool includeTriggers = true);
    /// The closest collider on the mask's layers hit on the segment from `from` to `to`.
    std::optional<RaycastHit> segmentCast(const vec3& from, const vec3& to, LayerMask mask = kAllLayers,
                                          bool includeTriggers = true);
    /// The first collider on the mask's layers that a sphere moved along the segment touches.
    std::optional<RaycastHit> sphereCast(const vec3& from, const vec3& to, float radius,
                                         LayerMask mask = kAllLayers, bool includeTriggers = true);
    /// Every collider on the mask's layers touching the sphere, in the engine's order (by
    /// collider creation slot).
    std::vector<Collider*> overlapSphere(const vec3& centre, float radius, LayerMask mask = kAllLayers,
                                         bool includeTriggers = true);
    /// The same into `out` (emptied first), whose memory is kept from call to call.
    void overlapSphere(const vec3& centre, float radius, std::vector<Collider*>& out, LayerMask mask = kAllLayers,
                       bool includeTriggers = true);

    // --- Layers and settings ---------------------------------------------------------------
    /// The named layers' bits; an unknown name is logged and adds nothing.
    LayerMask layerMask(std::initializer_list<std::string_view> names) const;
    LayerMask layerMask(const std::vector<std::string>& names) const;
    int nameToLayer(std::string_view name) const; // -1 when unknown
    const std::string& layerToName(int layer) const;
    bool layersCollide(int a, int b) const;
    void setLayersCollide(int a, int b, bool collide);
    vec3 gravity() const;
    void setGravity(const vec3& g);

    /// Pushes moves, rescales and layer changes made by code to the simulation now (each step
    /// does it first). Settings written by reflection wait for the next step.
    void syncTransforms();
    /// When on, every query calls syncTransforms first. Off by default.
    void setAutoSyncTransforms(bool on) { autoSync_ = on; }
    bool autoSyncTransforms() const { return autoSync_; }
    /// The simulation's state hash (poses and velocities of every body).
    uint64_t stateHash() const;
    const PhysicsStats& stats() const { return stats_; }
    PhysicsWorld& backend() { return sim_; }
    const PhysicsWorld& backend() const { return sim_; }

  private:
    friend class Rigidbody;
    friend class Collider;

    // Component side (PhysicsSystem.cpp).
    /// Makes the body if the entity is active; true when it exists afterwards.
    bool ensureBody(Rigidbody& rb);
    void bodyEnabled(Rigidbody& rb, bool enabled);
    void removeBody(Rigidbody& rb);
    void colliderEnabled(Collider& c);
    void colliderDisabled(Collider& c);
    void removeCollider(Collider& c);
    /// Pushes a collider's layer, trigger flag, owner, pose and shape when they changed;
    /// `moved` when its entity's transform changed since the last push.
    void refreshCollider(Collider& c, bool moved);
    void pushBodySettings(Rigidbody& rb);
    /// A movePosition or moveRotation starts from the body's pose; pushed at the next sync.
    void startMove(Rigidbody& rb);
    /// Fields written by reflection: compared with what was pushed at the next step.
    void markDirty(Rigidbody& rb);
    void markDirty(Collider& c);
    /// Puts the body where its entity is; `swept` for a move made by code between steps,
    /// which a continuous body sweeps (it stops at, and reports, what it meets on the way).
    void placeBody(Rigidbody& rb, bool swept = false);
    /// Takes a body that fell below the kill height out of the simulation, at rest, and
    /// brings it back.
    void park(Rigidbody& rb);
    void unpark(Rigidbody& rb);
    /// The Rigidbody a collider belongs to (skipping `leaving`), or null.
    Rigidbody* ownerOf(const Collider& c, const Rigidbody* leaving = nullptr) const;
    Rigidbody* bodyOf(const Collider& c) const;
    Pose colliderPose(const Collider& c, const Rigidbody* owner) const;
    ColliderDesc colliderDesc(const Collider& c, const Rigidbody* owner) const;
    /// Makes the collider one of the body's.
    void linkToOwner(Collider& c, Rigidbody& owner);
    void unlinkFromOwner(Collider& c);
    /// Gives a collider its backend handle (or none) and files it by the handle's slot.
    void setHandle(Collider& c, ColliderId handle);

    // Step side (PhysicsSystemStep.cpp).
    /// Pushes what changed since the last push: the watched entities that moved or changed
    /// layer and the bodies moved by movePosition; `full` also the settings and shapes written
    /// by reflection. Nothing that did not change is visited.
    void sync(bool full);
    /// Asks for the memory syncEntity reads of the entities listed a few places after `i`.
    void prefetchChanged(const std::vector<EntityId>& changed, size_t i) const;
    void syncEntity(Entity& e);
    void pullBodies();
    void deliver(const ContactEvent& e, bool trigger);
    /// Gives the delivered event lists room for a busy step before play starts.
    void makeEventRoom();
    Collider* colliderOf(uint64_t userId) const;
    /// A backend hit with its collider, body and entity named.
    std::optional<RaycastHit> named(const std::optional<RayHit>& hit) const;
    void sortBodies();

    World& world_;
    PhysicsWorld sim_;
    std::vector<ComponentId> bodies_; // Rigidbodies with a body, parents before children
    std::vector<ComponentId> movers_; // bodies with a movePosition / moveRotation pending
    std::vector<ComponentId> dirty_;  // bodies and colliders written by reflection
    // The collider component of each backend collider slot, so that queries name their
    // results without visiting the backend's records.
    struct Slot {
        ColliderId handle;
        ComponentId collider;
    };
    std::vector<Slot> bySlot_;
    bool bodiesUnsorted_ = false;
    bool autoSync_ = false;
    float killHeight_ = -std::numeric_limits<float>::infinity();
    PhysicsStats stats_;
    // The step's events, copied: handlers may change the world while they are delivered.
    // Only the first elements are the last step's (fixedStep knows how many).
    std::vector<ContactEvent> contacts_, triggers_;
    Collision sides_[2]; // what each side of the pair being delivered is told
    std::vector<ColliderId> overlapIds_; // the queries' own buffer
};

} // namespace tf
