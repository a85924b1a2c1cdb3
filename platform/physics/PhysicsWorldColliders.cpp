// Colliders of PhysicsWorld: adding, reshaping, moving, attaching and enabling them.
#include "platform/core/Log.h"
#include "platform/physics/ColliderShapes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

#include <cmath>

namespace tf {

namespace {

// Lower bound for box sides and for sphere and capsule radii. Capsule height is not held to it and
// may be 0.
constexpr float kMinSize = 0.001f;

// NaN fails the >= test and infinity fails isfinite, so both are replaced just as zero and
// negative sizes are: 0, -2 and NaN all become 0.001. The caller gets a usable size and a warning,
// not an error.
float checkedSize(float v, const char* what) {
    if (v >= kMinSize && std::isfinite(v)) return v;
    log::warning("physics: collider ", what, " ", v, " is too small or not finite; using ", kMinSize);
    return kMinSize;
}

// One bad component discards all three: (1, NaN, 2) becomes (0, 0, 0), not (1, 0, 2).
vec3 checkedCentre(const vec3& c) {
    if (std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z)) return c;
    log::warning("physics: collider centre is not finite; using the origin");
    return vec3(0.f);
}

/// Puts a collider (with its body slot already set) on its body, or in the world.
void attach(PhysicsWorld::Impl& w, ColliderRec& c) {
    // Must come first, because syncColliderMembership below stamps c.info on the object and
    // derives its proxy group from it.
    w.updateColliderInfo(c);
    if (BodyRec* owner = w.ownerOf(c)) {
        // Listed before the rebuild, which gathers the body's shape from this list.
        owner->colliders.push_back(c.index);
        // A trigger is no part of the body's shape, so it is just counted; syncTriggers uses the
        // count to skip bodies that have none.
        if (c.trigger)
            ++owner->triggerCount;
        else
            w.rebuildBody(*owner);
    }
    w.syncColliderMembership(c);
}

/// Takes a collider off its body (or out of the world); the body slot is cleared.
void detach(PhysicsWorld::Impl& w, ColliderRec& c) {
    w.tracker.forget(c.index);
    // The object leaves while c.body is still set: removeColliderObject looks up the owner to
    // decide whether the static scene has changed.
    if (c.inWorld) w.removeColliderObject(c);
    if (BodyRec* owner = w.ownerOf(c)) {
        // Erased before the rebuild, so that the body's new shape no longer refers to this
        // collider.
        std::erase(owner->colliders, c.index);
        c.body = kNoSlot;
        if (c.trigger)
            --owner->triggerCount;
        else
            w.rebuildBody(*owner);
    }
    c.body = kNoSlot;
}

/// Swaps in a freshly built shape, taking whatever holds the old one out of the world first.
void reshape(PhysicsWorld::Impl& w, ColliderRec& c) {
    // Built from the dimensions in the record, so callers write those first.
    std::unique_ptr<btCollisionShape> shape = makeConvexShape(c);
    shape->setUserPointer(&c);
    BodyRec* owner = w.ownerOf(c);
    if (c.ownObject()) {
        if (c.inWorld) {
            // Wakes bodies near the old outline; the second call below does the same for the new
            // one.
            w.wakeAround(*c.object);
            // The cached pair algorithms were made for the old shape. This drops them but keeps
            // the pairs themselves.
            w.broadphase.getOverlappingPairCache()->cleanProxyFromPairs(c.object->getBroadphaseHandle(),
                                                                        &w.dispatcher);
        }
        c.shape.swap(shape);
        // Refreshed before updateColliderInfo, whose stamp copies c.query into the query table.
        c.query = queryShapeOf(c);
        w.updateColliderInfo(c);
        // An object can exist while out of the world, and it too must let go of the old shape,
        // which is freed on return.
        if (c.object) c.object->setCollisionShape(c.shape.get());
        if (c.inWorld) {
            // The centre may have changed with the size, and it is part of the object's transform.
            c.object->setWorldTransform(w.shapeWorld(c));
            w.world.updateSingleAabb(c.object.get());
            w.wakeAround(*c.object);
        }
    } else {
        // The old shape lives until the body has been rebuilt without it.
        c.shape.swap(shape);
        c.query = queryShapeOf(c);
        w.rebuildBody(*owner);
    }
}

// Finds a collider for a setter that fits one shape type. An unknown id gives null silently, a
// wrong type gives null with a warning, so callers just test for null.
ColliderRec* shaped(PhysicsWorld::Impl& w, ColliderId id, ColliderShape type, const char* call) {
    ColliderRec* c = w.collider(id);
    if (c && c->type != type) {
        log::warning("physics: ", call, " called on a collider of another shape; ignored");
        return nullptr;
    }
    return c;
}

} // namespace

namespace {

// Starts a record from the common part of the description. The collider has no shape and is on no
// body's list until finish runs, so callers fill in the dimensions between the two.
ColliderRec& begin(PhysicsWorld::Impl& w, const ColliderDesc& desc, ColliderShape type) {
    ColliderRec& c = w.newCollider();
    c.type = type;
    c.pose = toBt(desc.pose.position, desc.pose.rotation);
    c.trigger = desc.trigger;
    c.enabled = desc.enabled;
    c.userId = desc.userId;
    // The layer later becomes a shift count in a 32-bit mask (1u << layer), so 32 or more must
    // never reach the record.
    if (desc.layer < 32) {
        c.layer = desc.layer;
    } else {
        log::warning("physics: collider layer ", desc.layer, " is out of range 0..31; using 0");
    }
    // An id that names no live body leaves the slot as it was, and the collider is not put on a
    // body.
    if (const BodyRec* owner = w.body(desc.body)) c.body = owner->index;
    return c;
}

// Completes what begin started. Mesh colliders arrive with their shape; the others get theirs here
// from the stored dimensions.
ColliderId finish(PhysicsWorld::Impl& w, ColliderRec& c) {
    if (!c.shape) c.shape = makeConvexShape(c);
    // childPairAllowed reads this pointer to find the collider's layer when compound children
    // meet.
    c.shape->setUserPointer(&c);
    c.query = queryShapeOf(c);
    attach(w, c);
    return c.id();
}

} // namespace

ColliderId PhysicsWorld::addBox(const ColliderDesc& desc, const vec3& size, const vec3& centre) {
    ColliderRec& c = begin(*impl_, desc, ColliderShape::Box);
    c.size = vec3(checkedSize(size.x, "size"), checkedSize(size.y, "size"), checkedSize(size.z, "size"));
    c.centre = checkedCentre(centre);
    return finish(*impl_, c);
}

ColliderId PhysicsWorld::addSphere(const ColliderDesc& desc, float radius, const vec3& centre) {
    ColliderRec& c = begin(*impl_, desc, ColliderShape::Sphere);
    c.radius = checkedSize(radius, "radius");
    c.centre = checkedCentre(centre);
    return finish(*impl_, c);
}

ColliderId PhysicsWorld::addCapsule(const ColliderDesc& desc, float radius, float height, const vec3& centre,
                                    Axis direction) {
    ColliderRec& c = begin(*impl_, desc, ColliderShape::Capsule);
    c.radius = checkedSize(radius, "radius");
    // Negative and non-finite heights, infinity included, become 0 without a warning.
    c.height = std::isfinite(height) ? std::max(height, 0.f) : 0.f;
    c.centre = checkedCentre(centre);
    c.axis = direction;
    return finish(*impl_, c);
}

// The input is checked in full before begin takes a slot, so a refused mesh leaves no half-made
// record behind.
ColliderId PhysicsWorld::addMesh(const ColliderDesc& desc, const std::vector<vec3>& vertices,
                                 const std::vector<uint32_t>& indices) {
    if (indices.empty() || indices.size() % 3 != 0) {
        log::warning("physics: mesh collider needs three indices per triangle (got ", indices.size(), ")");
        return {};
    }
    for (uint32_t i : indices)
        if (i >= vertices.size()) {
            log::warning("physics: mesh collider index ", i, " is past its ", vertices.size(), " vertices");
            return {};
        }
    for (const vec3& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            log::warning("physics: mesh collider has a vertex that is not finite");
            return {};
        }
    Impl& w = *impl_;
    ColliderRec& c = begin(w, desc, ColliderShape::Mesh);
    if (const BodyRec* owner = w.ownerOf(c)) {
        log::warning("physics: mesh colliders are static only; this one stays where its body is");
        // The given pose is relative to the body, so it is turned into a world pose before the
        // link is dropped: a body at (0, 5, 0) without rotation and a pose at (1, 0, 0) give (1,
        // 5, 0).
        c.pose = owner->rb->getWorldTransform() * c.pose;
        c.body = kNoSlot;
    }
    // 32-bit indices and three-component vertices. The shape below keeps a pointer to this data,
    // so the record must hold it for as long as the shape lives.
    c.meshData = std::make_unique<btTriangleMesh>(true, false);
    // The final false turns off the search for duplicate vertices, so each triangle stores its own
    // three.
    for (size_t i = 0; i < indices.size(); i += 3)
        c.meshData->addTriangle(toBt(vertices[indices[i]]), toBt(vertices[indices[i + 1]]),
                                toBt(vertices[indices[i + 2]]), false);
    c.shape = std::make_unique<btBvhTriangleMeshShape>(c.meshData.get(), true);
    return finish(w, c);
}

void PhysicsWorld::destroyCollider(ColliderId id) {
    ColliderRec* c = impl_->collider(id);
    if (!c) return;
    // Detached first, since releaseCollider frees the object and shape that the world or the body
    // would still point to.
    detach(*impl_, *c);
    impl_->releaseCollider(*c);
}

bool PhysicsWorld::contains(ColliderId id) const {
    return impl_->collider(id) != nullptr;
}
size_t PhysicsWorld::colliderCount() const {
    // Counts live records; the vector's size would include freed slots awaiting reuse.
    return impl_->liveColliders;
}

void PhysicsWorld::setBox(ColliderId id, const vec3& size, const vec3& centre) {
    ColliderRec* c = shaped(*impl_, id, ColliderShape::Box, "setBox");
    if (!c) return;
    c->size = vec3(checkedSize(size.x, "size"), checkedSize(size.y, "size"), checkedSize(size.z, "size"));
    c->centre = checkedCentre(centre);
    reshape(*impl_, *c);
}

void PhysicsWorld::setSphere(ColliderId id, float radius, const vec3& centre) {
    ColliderRec* c = shaped(*impl_, id, ColliderShape::Sphere, "setSphere");
    if (!c) return;
    c->radius = checkedSize(radius, "radius");
    c->centre = checkedCentre(centre);
    reshape(*impl_, *c);
}

void PhysicsWorld::setCapsule(ColliderId id, float radius, float height, const vec3& centre) {
    ColliderRec* c = shaped(*impl_, id, ColliderShape::Capsule, "setCapsule");
    if (!c) return;
    c->radius = checkedSize(radius, "radius");
    c->height = std::isfinite(height) ? std::max(height, 0.f) : 0.f;
    c->centre = checkedCentre(centre);
    reshape(*impl_, *c);
}

void PhysicsWorld::setCapsuleDirection(ColliderId id, Axis direction) {
    ColliderRec* c = shaped(*impl_, id, ColliderShape::Capsule, "setCapsuleDirection");
    // An unchanged axis returns early and spares the rebuild.
    if (!c || c->axis == direction) return;
    c->axis = direction;
    reshape(*impl_, *c);
}

ColliderShape PhysicsWorld::colliderShape(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    // An unknown id also reads as Box; contains tells the two apart.
    return c ? c->type : ColliderShape::Box;
}

void PhysicsWorld::setColliderEnabled(ColliderId id, bool enabled) {
    ColliderRec* c = impl_->collider(id);
    if (!c || c->enabled == enabled) return;
    c->enabled = enabled;
    if (!enabled) impl_->tracker.forget(c->index);
    // A collider with its own object joins or leaves the world. A solid one on a body has no
    // object, so the body's shape is rebuilt with or without it.
    if (c->ownObject())
        impl_->syncColliderMembership(*c);
    else
        impl_->rebuildBody(*impl_->ownerOf(*c));
}

bool PhysicsWorld::colliderEnabled(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c && c->enabled;
}

void PhysicsWorld::setColliderPose(ColliderId id, const vec3& position, const quat& rotation) {
    Impl& w = *impl_;
    ColliderRec* c = w.collider(id);
    if (!c) return;
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        log::warning("physics: ignoring a collider pose that is not finite");
        return;
    }
    // Relative to the body if there is one, otherwise in world space. Out of the world, storing it
    // is enough: syncColliderMembership places the object when it joins.
    c->pose = toBt(position, rotation);
    if (!c->ownObject()) {
        w.rebuildBody(*w.ownerOf(*c));
    } else if (c->inWorld) {
        // Bodies resting on a moved static collider must notice it has gone.
        if (!w.ownerOf(*c)) ++w.staticRevision;
        w.wakeAround(*c->object);
        c->object->setWorldTransform(w.shapeWorld(*c));
        w.world.updateSingleAabb(c->object.get());
        w.wakeAround(*c->object);
    }
}

Pose PhysicsWorld::colliderPose(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c ? toPose(c->pose) : Pose{};
}

// Gives the collider's own frame in the world. The centre offset is not included, unlike in
// shapeWorld.
Pose PhysicsWorld::colliderWorldPose(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    if (!c) return {};
    const BodyRec* owner = impl_->ownerOf(*c);
    return toPose(owner ? owner->rb->getWorldTransform() * c->pose : c->pose);
}

void PhysicsWorld::setColliderBody(ColliderId id, BodyId body, const vec3& position, const quat& rotation) {
    Impl& w = *impl_;
    ColliderRec* c = w.collider(id);
    if (!c) return;
    // Runs before the pose changes, so neighbours are woken where the collider was.
    detach(w, *c);
    c->pose = toBt(position, rotation);
    if (const BodyRec* owner = w.body(body)) {
        if (c->type == ColliderShape::Mesh) {
            log::warning("physics: mesh colliders are static only; this one stays where its body is");
            c->pose = owner->rb->getWorldTransform() * c->pose;
        } else {
            c->body = owner->index;
        }
    }
    attach(w, *c);
}

BodyId PhysicsWorld::colliderBody(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    const BodyRec* owner = c ? impl_->ownerOf(*c) : nullptr;
    return owner ? owner->id() : BodyId{};
}

void PhysicsWorld::setTrigger(ColliderId id, bool trigger) {
    Impl& w = *impl_;
    ColliderRec* c = w.collider(id);
    if (!c || c->trigger == trigger) return;
    // detach clears the slot, so it is kept here to put the collider back on the same body.
    const uint32_t slot = c->body;
    detach(w, *c);
    // Changed between detach and attach so that each sees the matching flag. Flipped earlier, a
    // solid collider would lower a triggerCount it never raised.
    c->trigger = trigger;
    c->body = slot;
    attach(w, *c);
}

bool PhysicsWorld::isTrigger(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c && c->trigger;
}

void PhysicsWorld::setColliderLayer(ColliderId id, uint32_t layer) {
    Impl& w = *impl_;
    ColliderRec* c = w.collider(id);
    if (!c || c->layer == layer) return;
    // Unlike at creation, where a bad layer falls back to 0, the old layer is kept.
    if (layer >= 32) {
        log::warning("physics: collider layer ", layer, " is out of range 0..31; ignored");
        return;
    }
    c->layer = layer;
    w.tracker.forget(c->index);
    w.updateColliderInfo(*c);
    if (c->ownObject()) {
        // The pair filter runs when a pair is added, so existing pairs must be made again to obey
        // the new layer.
        if (c->inWorld) w.refreshPairs(*c->object);
    } else {
        BodyRec& owner = *w.ownerOf(*c);
        // The body's masks are the union over its children, so one child's layer can change them.
        w.updateBodyInfo(owner);
        if (owner.inWorld) w.refreshPairs(*owner.rb);
    }
}

uint32_t PhysicsWorld::colliderLayer(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c ? c->layer : 0u;
}

uint64_t PhysicsWorld::userId(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c ? c->userId : 0u;
}

} // namespace tf
