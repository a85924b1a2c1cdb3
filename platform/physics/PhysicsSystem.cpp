// The PhysicsSystem's component side: bodies and colliders joining, changing and leaving the
// simulation. The step, the events and the queries are in PhysicsSystemStep.cpp.
#include "platform/physics/PhysicsSystem.h"

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

namespace tf {

PhysicsSystem::PhysicsSystem(World& world) : world_(world) {
    if (auto* scenes = world.system<SceneManager>()) applyProject(scenes->project());
    makeEventRoom();
}

PhysicsSystem::PhysicsSystem(World& world, const ProjectSettings& project) : world_(world) {
    applyProject(project);
    makeEventRoom();
}

// The world tears its components down without hooks before its systems: nothing to tell them.
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::applyProject(const ProjectSettings& project) {
    sim_.setLayerNames(project.layers);
    sim_.setCollisionMatrix(project.collides);
    sim_.setGravity(project.gravity);
    killHeight_ = project.killHeight;
}

// --- Bodies ----------------------------------------------------------------------------------

namespace {

int depthOf(const Entity& e) {
    int d = 0;
    for (const Entity* p = e.transform().parent(); p; p = p->transform().parent())
        ++d;
    return d;
}

Pose worldPose(const Transform& t) {
    return {t.position(), t.rotation()};
}

} // namespace

bool PhysicsSystem::ensureBody(Rigidbody& rb) {
    if (rb.body_) return true;
    if (!rb.entity().activeInHierarchy()) return false;
    rb.sanitize();
    Transform& t = rb.transform();
    BodyDesc d;
    d.pose = worldPose(t);
    d.mass = rb.mass_;
    d.drag = rb.drag_;
    d.angularDrag = rb.angularDrag_;
    d.useGravity = rb.useGravity_;
    d.kinematic = rb.isKinematic_;
    d.continuous = rb.collisionDetection_ == CollisionDetection::Continuous;
    d.constraints = rb.constraints_;
    d.enabled = rb.enabled();
    d.rollingFriction = rb.rollingFriction_;
    d.sleepSpeed = rb.sleepSpeed_;
    d.sleepAngularSpeed = rb.sleepAngularSpeed_;
    rb.body_ = sim_.createBody(d);
    rb.parked_ = false;
    rb.pushed_ = {d.mass,       d.drag,        d.angularDrag,     d.useGravity, d.kinematic,
                  d.continuous, d.constraints, d.rollingFriction, d.sleepSpeed, d.sleepAngularSpeed};
    rb.version_ = t.version();
    rb.pulled_ = d.pose;
    rb.depth_ = depthOf(rb.entity());
    rb.moving_ = false;
    // A velocity set before the body existed is its starting velocity.
    if (rb.velocity_ != vec3(0.f)) sim_.setVelocity(rb.body_, rb.velocity_);
    if (rb.angularVelocity_ != vec3(0.f)) sim_.setAngularVelocity(rb.body_, rb.angularVelocity_);
    rb.velocity_ = rb.angularVelocity_ = vec3(0.f);
    if (!rb.listed_) {
        bodies_.push_back(rb.id());
        rb.listed_ = true;
    }
    t.setWatched(true);
    bodiesUnsorted_ = true;

    // Colliders below that were static, or on a body further up, are now this body's.
    for (Collider* c : rb.entity().getComponentsInChildren<Collider>())
        if (c->handle_ && c->owner_ != rb.id() && ownerOf(*c) == &rb) refreshCollider(*c, true);
    return true;
}

void PhysicsSystem::bodyEnabled(Rigidbody& rb, bool enabled) {
    if (!rb.body_) {
        if (enabled) ensureBody(rb);
        return;
    }
    sim_.setBodyEnabled(rb.body_, enabled);
    if (enabled) {
        rb.parked_ = false;
        pushBodySettings(rb);
        // Moved while it was away (a form placed while hidden): it comes back where it is now.
        if (rb.transform().version() != rb.version_) placeBody(rb);
    }
}

void PhysicsSystem::removeBody(Rigidbody& rb) {
    if (!rb.body_) return;
    // Its colliders go to the next body up, or become static; those on entities that are
    // being deactivated with it wait until they come back to find their owner.
    std::vector<ComponentId> owned = std::move(rb.colliders_);
    rb.colliders_.clear();
    rb.childColliders_ = 0;
    for (ComponentId id : owned) {
        auto* c = static_cast<Collider*>(world_.get(id));
        if (!c || !c->handle_ || c->owner_ != rb.id()) continue;
        c->owner_ = {};
        Rigidbody* next = c->entity().activeInHierarchy() ? ownerOf(*c, &rb) : nullptr;
        if (next && ensureBody(*next)) linkToOwner(*c, *next);
        c->pose_ = colliderPose(*c, next);
        sim_.setColliderBody(c->handle_, next ? next->body_ : BodyId{}, c->pose_.position, c->pose_.rotation);
    }
    sim_.destroyBody(rb.body_);
    rb.body_ = {};
}

void PhysicsSystem::pushBodySettings(Rigidbody& rb) {
    if (!rb.body_) return;
    Rigidbody::Pushed& p = rb.pushed_;
    const bool continuous = rb.collisionDetection_ == CollisionDetection::Continuous;
    if (rb.mass_ == p.mass && rb.drag_ == p.drag && rb.angularDrag_ == p.angularDrag &&
        rb.useGravity_ == p.useGravity && rb.constraints_ == p.constraints && continuous == p.continuous &&
        rb.isKinematic_ == p.kinematic && rb.rollingFriction_ == p.rollingFriction &&
        rb.sleepSpeed_ == p.sleepSpeed && rb.sleepAngularSpeed_ == p.sleepAngularSpeed)
        return; // every step asks: most of the time nothing changed
    rb.sanitize();
    const BodyId b = rb.body_;
    if (rb.rollingFriction_ != p.rollingFriction)
        sim_.setRollingFriction(b, p.rollingFriction = rb.rollingFriction_);
    if (rb.sleepSpeed_ != p.sleepSpeed || rb.sleepAngularSpeed_ != p.sleepAngularSpeed)
        sim_.setSleepThresholds(b, p.sleepSpeed = rb.sleepSpeed_,
                                p.sleepAngularSpeed = rb.sleepAngularSpeed_);
    if (rb.mass_ != p.mass) sim_.setMass(b, p.mass = rb.mass_);
    if (rb.drag_ != p.drag) sim_.setDrag(b, p.drag = rb.drag_);
    if (rb.angularDrag_ != p.angularDrag) sim_.setAngularDrag(b, p.angularDrag = rb.angularDrag_);
    if (rb.useGravity_ != p.useGravity) sim_.setUseGravity(b, p.useGravity = rb.useGravity_);
    const BodyConstraints constraints = rb.constraints_ & BodyConstraints::FreezeAll;
    if (constraints != p.constraints) sim_.setConstraints(b, p.constraints = constraints);
    if (continuous != p.continuous) sim_.setContinuous(b, p.continuous = continuous);
    if (rb.isKinematic_ != p.kinematic) {
        // A kinematic body about to turn dynamic starts where its entity is now.
        if (!rb.isKinematic_ && rb.transform().version() != rb.version_) placeBody(rb);
        sim_.setKinematic(b, p.kinematic = rb.isKinematic_);
    }
}

void PhysicsSystem::placeBody(Rigidbody& rb, bool swept) {
    if (rb.parked_) {
        // Placed by code: back into play where it is put, without sweeping the way up.
        unpark(rb);
        swept = false;
    }
    Transform& t = rb.transform();
    const Pose pose = worldPose(t);
    if (swept)
        sim_.sweepBodyTo(rb.body_, pose.position, pose.rotation);
    else
        sim_.setBodyPose(rb.body_, pose.position, pose.rotation);
    rb.pulled_ = pose;
    if (rb.version_ != t.version()) {
        const int depth = depthOf(rb.entity());
        if (depth != rb.depth_) bodiesUnsorted_ = true;
        rb.depth_ = depth;
    }
    rb.version_ = t.version();
}

void PhysicsSystem::park(Rigidbody& rb) {
    log::info("physics: ", rb.entity().path(), " fell below the kill height (", killHeight_,
              " m) and leaves the simulation");
    sim_.setVelocity(rb.body_, vec3(0.f));
    sim_.setAngularVelocity(rb.body_, vec3(0.f));
    sim_.setBodyEnabled(rb.body_, false);
    rb.parked_ = true;
}

void PhysicsSystem::unpark(Rigidbody& rb) {
    rb.parked_ = false;
    if (rb.body_ && rb.isActiveAndEnabled()) sim_.setBodyEnabled(rb.body_, true);
}

// --- Colliders -------------------------------------------------------------------------------

Rigidbody* PhysicsSystem::ownerOf(const Collider& c, const Rigidbody* leaving) const {
    if (c.staticOnly()) return nullptr;
    for (Entity* e = &c.entity(); e; e = e->transform().parent())
        for (Component* k : e->components())
            if (k != leaving && k->type().isA(typeInfoOf<Rigidbody>())) return static_cast<Rigidbody*>(k);
    return nullptr;
}

Rigidbody* PhysicsSystem::bodyOf(const Collider& c) const {
    return c.owner_ ? static_cast<Rigidbody*>(world_.get(c.owner_)) : nullptr;
}

Pose PhysicsSystem::colliderPose(const Collider& c, const Rigidbody* owner) const {
    const Transform& t = c.transform();
    if (!owner || &owner->entity() == &c.entity()) {
        if (!owner) return worldPose(t);
        return {};
    }
    // The offset from the body's entity, without its scale (the shape carries the scale).
    // Composed from the local poses between the two, not from their world poses: those are
    // rounded afresh wherever the body turns, and an offset that changed by rounding alone
    // would rebuild a spinning body's compound shape every step.
    const Entity* bodyEntity = &owner->entity();
    vec3 position = t.localPosition();
    quat rotation = t.localRotation();
    const Entity* e = t.parent();
    for (; e && e != bodyEntity; e = e->transform().parent()) {
        const Transform& p = e->transform();
        position = p.localPosition() + p.localRotation() * (p.localScale() * position);
        rotation = p.localRotation() * rotation;
    }
    if (!e) { // not below its body (cannot happen for an owner found upwards): use world poses
        const Transform& bt = owner->transform();
        const quat inv = glm::inverse(bt.rotation());
        return {inv * (t.position() - bt.position()), glm::normalize(inv * t.rotation())};
    }
    return {owner->transform().lossyScale() * position, glm::normalize(rotation)};
}

ColliderDesc PhysicsSystem::colliderDesc(const Collider& c, const Rigidbody* owner) const {
    ColliderDesc d;
    d.body = owner ? owner->body_ : BodyId{};
    d.pose = c.pose_;
    d.trigger = c.isTrigger_;
    d.layer = uint32_t(c.entity().layer());
    d.userId = c.id().packed();
    d.enabled = true;
    return d;
}

void PhysicsSystem::linkToOwner(Collider& c, Rigidbody& owner) {
    c.owner_ = owner.id();
    owner.colliders_.push_back(c.id());
    if (&c.entity() != &owner.entity()) ++owner.childColliders_;
}

void PhysicsSystem::unlinkFromOwner(Collider& c) {
    if (Rigidbody* old = bodyOf(c)) {
        if (std::erase(old->colliders_, c.id()) && &c.entity() != &old->entity()) --old->childColliders_;
    }
    c.owner_ = {};
}

void PhysicsSystem::colliderEnabled(Collider& c) {
    if (!c.isActiveAndEnabled()) return;
    if (c.handle_) {
        sim_.setColliderEnabled(c.handle_, true);
        // It may have moved, or its owner changed, while it was away.
        refreshCollider(c, true);
        return;
    }
    Rigidbody* owner = ownerOf(c);
    if (owner && !ensureBody(*owner)) owner = nullptr;
    if (c.staticOnly()) {
        for (Entity* e = &c.entity(); e; e = e->transform().parent())
            if (e->getComponent<Rigidbody>()) {
                log::warning("mesh collider of ", c.entity().path(), " stays static under the rigid body of ",
                             e->path(), ": triangle meshes cannot move");
                break;
            }
    }
    Transform& t = c.transform();
    c.scale_ = glm::abs(t.lossyScale());
    c.version_ = t.version();
    c.layer_ = c.entity().layer();
    c.trigger_ = c.isTrigger_;
    c.pose_ = colliderPose(c, owner);
    c.pushed_ = c.shapeParams(c.scale_);
    setHandle(c, c.create(sim_, colliderDesc(c, owner), c.pushed_));
    c.failed_ = !c.handle_;
    if (!c.handle_) return;
    if (owner) linkToOwner(c, *owner);
    t.setWatched(true); // its moves and layer changes reach the next sync
}

void PhysicsSystem::startMove(Rigidbody& rb) {
    rb.moveTarget_ = {rb.transform().position(), rb.transform().rotation()};
    rb.moving_ = true;
    movers_.push_back(rb.id());
}

void PhysicsSystem::markDirty(Rigidbody& rb) {
    if (rb.dirty_) return;
    rb.dirty_ = true;
    dirty_.push_back(rb.id());
}

void PhysicsSystem::markDirty(Collider& c) {
    if (c.dirty_) return;
    c.dirty_ = true;
    dirty_.push_back(c.id());
}

void PhysicsSystem::setHandle(Collider& c, ColliderId handle) {
    if (c.handle_ && c.handle_.index < bySlot_.size() && bySlot_[c.handle_.index].handle == c.handle_)
        bySlot_[c.handle_.index] = {};
    c.handle_ = handle;
    if (!handle) return;
    if (handle.index >= bySlot_.size()) bySlot_.resize(handle.index + 1);
    bySlot_[handle.index] = {handle, c.id()};
}

void PhysicsSystem::colliderDisabled(Collider& c) {
    if (c.handle_) sim_.setColliderEnabled(c.handle_, false);
}

void PhysicsSystem::removeCollider(Collider& c) {
    if (!c.handle_) return;
    unlinkFromOwner(c);
    sim_.destroyCollider(c.handle_);
    setHandle(c, {});
}

void PhysicsSystem::refreshCollider(Collider& c, bool moved) {
    if (!c.handle_) return;
    Rigidbody* owner = bodyOf(c);
    if (moved) {
        Transform& t = c.transform();
        c.scale_ = glm::abs(t.lossyScale());
        c.version_ = t.version();
        // Reparented under (or away from) a body: it joins the nearest one.
        Rigidbody* now = ownerOf(c);
        if (now && !ensureBody(*now)) now = nullptr;
        const Pose pose = colliderPose(c, now);
        if (now != owner) {
            unlinkFromOwner(c);
            if (now) linkToOwner(c, *now);
            owner = now;
            c.pose_ = pose;
            sim_.setColliderBody(c.handle_, now ? now->body_ : BodyId{}, pose.position, pose.rotation);
        } else if (pose.position != c.pose_.position || pose.rotation != c.pose_.rotation) {
            c.pose_ = pose;
            sim_.setColliderPose(c.handle_, pose.position, pose.rotation);
        }
    }
    const int layer = c.entity().layer();
    if (layer != c.layer_) sim_.setColliderLayer(c.handle_, uint32_t(c.layer_ = layer));
    if (c.isTrigger_ != c.trigger_) sim_.setTrigger(c.handle_, c.trigger_ = c.isTrigger_);
    const ColliderShapeParams shape = c.shapeParams(c.scale_);
    if (shape != c.pushed_) {
        setHandle(c, c.reshape(sim_, c.handle_, colliderDesc(c, owner), shape));
        c.pushed_ = shape;
        if (!c.handle_) {
            // A mesh that could not be rebuilt: out of the simulation until it changes again.
            unlinkFromOwner(c);
            c.failed_ = true;
        }
    }
}

} // namespace tf
