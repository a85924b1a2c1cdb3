#pragma once
// The base of the collider components: a shape on an entity, solid or a trigger volume, on
// the entity's physics layer.
//
// A collider belongs to the nearest Rigidbody on its entity or above it (placed at its offset
// from the body's entity); a collider with no Rigidbody above it is static. It is in the
// simulation while it is enabled on an active entity: the world's PhysicsSystem adds it when
// it is enabled, takes it out when it is disabled or the entity deactivated, and removes it
// when it is destroyed. Sizes are scaled by the entity's world scale; the entity's layer is
// the collider's layer. Moving, rescaling or re-layering the entity reaches the simulation by
// the next physics step or query; shape setters apply at once, and shape fields written by
// reflection by the next physics step.
//
// Content fields shared by every collider: "center" (in the entity's own axes) and
// "isTrigger". Triggers touch nothing and report bodies entering them.
#include "platform/core/Reflection.h"
#include "platform/physics/PhysicsTypes.h"

#include <cstdint>

namespace tf {

class PhysicsSystem;
class PhysicsWorld;
class Rigidbody;

/// A collider's shape in world units (after the entity's scale), as the backend takes it.
struct ColliderShapeParams {
    ColliderShape type = ColliderShape::Box;
    vec3 size{1.f}; // box: full size; mesh: the scale applied to its vertices
    float radius = 0.5f;
    float height = 2.f;
    Axis axis = Axis::Y;
    vec3 centre{0.f};
    uint32_t revision = 0; // meshes: grows when the triangles change
    bool operator==(const ColliderShapeParams&) const = default;
};

class Collider : public Component {
  public:
    vec3 center() const { return center_; }
    void setCenter(const vec3& centre);
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);

    /// The Rigidbody this collider is part of; null for a static collider (or one that is
    /// not in the simulation).
    Rigidbody* attachedRigidbody() const;
    /// The backend collider (null while not in the simulation or without a PhysicsSystem).
    ColliderId handle() const { return handle_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// Registers the shared content fields (used by the type registration only).
    static void describe(TypeBuilder<Collider>& t);
    /// Reflection wrote a field: the next physics step compares the shape.
    void fieldWritten();

  protected:
    /// The shape at the given world scale (absolute values).
    virtual ColliderShapeParams shapeParams(const vec3& scale) const = 0;
    /// Makes the backend collider; null when the shape cannot be made (logged).
    virtual ColliderId create(PhysicsWorld& world, const ColliderDesc& desc,
                              const ColliderShapeParams& shape);
    /// Gives an existing backend collider a new shape; returns its (possibly new) handle.
    virtual ColliderId reshape(PhysicsWorld& world, ColliderId id, const ColliderDesc& desc,
                               const ColliderShapeParams& shape);
    /// Static-only shapes (triangle meshes) never join a body.
    virtual bool staticOnly() const { return false; }
    /// After a shape setter: the simulation takes the new shape at once.
    void shapeChanged();

    vec3 center_{0.f};
    bool isTrigger_ = false;

  private:
    friend class PhysicsSystem;
    PhysicsSystem* system() const;

    mutable PhysicsSystem* system_ = nullptr;
    ColliderId handle_;
    ComponentId owner_;        // the Rigidbody it belongs to (null: static)
    uint64_t version_ = ~0ull; // transform version last pushed
    vec3 scale_{1.f};
    int layer_ = -1;
    bool trigger_ = false;
    ColliderShapeParams pushed_;
    Pose pose_;           // relative to the body, or in the world when static
    bool failed_ = false; // the shape could not be made; retried when it changes
    bool dirty_ = false;  // fields written by reflection, waiting for the step
};

} // namespace tf
