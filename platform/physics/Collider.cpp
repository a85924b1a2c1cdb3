/*
 * Ties a collider component's life to the physics system and passes its shape on to the backend.
 * Enabling, disabling and destroying are forwarded to the system, and setters go through
 * shapeChanged. The system is looked up on first use and then kept; without one these calls do
 * nothing.
 */
#include "platform/physics/Collider.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace tf {

TF_COMPONENT(Collider, Component) {
    Collider::describe(t);
}

void Collider::describe(TypeBuilder<Collider>& t) {
    t.field("center", &Collider::center_).field("isTrigger", &Collider::isTrigger_);
}

PhysicsSystem* Collider::system() const {
    if (!system_) system_ = world().system<PhysicsSystem>();
    return system_;
}

void Collider::onEnable() {
    if (PhysicsSystem* s = system()) s->colliderEnabled(*this);
}

void Collider::onDisable() {
    if (PhysicsSystem* s = system()) s->colliderDisabled(*this);
}

void Collider::onDestroy() {
    if (PhysicsSystem* s = system()) s->removeCollider(*this);
}

void Collider::setCenter(const vec3& centre) {
    center_ = centre;
    shapeChanged();
}

void Collider::setTrigger(bool trigger) {
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::fieldWritten() {
    // Only marks the collider, so several fields written together cost one comparison. Without a
    // backend collider there is nothing to compare yet.
    if (handle_ && system_) system_->markDirty(*this);
}

// A live collider is refreshed in place. One whose shape failed earlier is enabled afresh, but
// only while it is active; in other cases the stored fields simply wait for the next enable.
void Collider::shapeChanged() {
    PhysicsSystem* s = system();
    if (!s) return;
    if (handle_)
        s->refreshCollider(*this, false);
    else if (failed_ && isActiveAndEnabled())
        s->colliderEnabled(*this); // a shape that failed gets another try
}

Rigidbody* Collider::attachedRigidbody() const {
    // The owner is kept as an id and looked up on each call, not held as a pointer.
    return handle_ && owner_ ? static_cast<Rigidbody*>(world().get(owner_)) : nullptr;
}

ColliderId Collider::create(PhysicsWorld& world, const ColliderDesc& desc, const ColliderShapeParams& p) {
    switch (p.type) {
    case ColliderShape::Box:
        return world.addBox(desc, p.size, p.centre);
    case ColliderShape::Sphere:
        return world.addSphere(desc, p.radius, p.centre);
    case ColliderShape::Capsule:
        return world.addCapsule(desc, p.radius, p.height, p.centre, p.axis);
    case ColliderShape::Mesh:
        break; // meshes make their own
    }
    // A mesh collider must override this, since the base returns a null id for it.
    return {};
}

ColliderId Collider::reshape(PhysicsWorld& world, ColliderId id, const ColliderDesc&,
                             const ColliderShapeParams& p) {
    switch (p.type) {
    case ColliderShape::Box:
        world.setBox(id, p.size, p.centre);
        break;
    case ColliderShape::Sphere:
        world.setSphere(id, p.radius, p.centre);
        break;
    case ColliderShape::Capsule:
        // The axis has its own call, made only when it differs from the shape last pushed; radius,
        // height and centre are sent every time.
        if (pushed_.axis != p.axis) world.setCapsuleDirection(id, p.axis);
        world.setCapsule(id, p.radius, p.height, p.centre);
        break;
    case ColliderShape::Mesh:
        break;
    }
    return id;
}

} // namespace tf
