/*
 * Keeps a Bullet world in step with pooled body and collider records, which callers reach through
 * ids made of a slot and a generation. A body's enabled solid colliders are merged into one Bullet
 * shape by rebuildBody, while triggers and colliders without a body get collision objects of their
 * own. Both kinds carry a stamped ObjectInfo and a packed proxy group, from which the pair filter
 * decides who may meet. Records must therefore be up to date before they are stamped, and stamped
 * before they join the world. Two sweeps stop fast bodies at the first obstacle on their way.
 */
#include "platform/physics/PhysicsWorldImpl.h"

#include "platform/physics/ColliderShapes.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

namespace tf {

namespace {

/// Colliders of one compound touch another shape only when their layers do (the broadphase
/// filter has only seen the union of each body's layers).
bool childPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* a = static_cast<const ColliderRec*>(s0->getUserPointer());
    auto* b = static_cast<const ColliderRec*>(s1->getUserPointer());
    // Shapes without a user pointer belong to no collider record and are let through. The callback
    // is shared by all worlds, so the layer rules come from the record's own world.
    if (!a || !b || a->world != b->world) return true;
    return a->world->layers.collide(int(a->layer), int(b->layer));
}

// Packs what the pair filter needs into the proxy: trigger and dynamic flags, slot plus one, and
// layer. Objects without a single collider, or with a slot too large for its bits, get kCompound,
// which sends the filter to their ObjectInfo instead.
uint32_t proxyGroupOf(const ObjectInfo& info) {
    using namespace proxygroup;
    const ColliderRec* c = info.collider;
    if (!c || info.id.index > kMaxSlot) return kCompound;
    return (info.trigger ? kTrigger : 0u) | (info.dynamic ? kDynamic : 0u) |
           ((info.id.index + 1) << kSlotShift) | (c->layer & kLayer);
}

bool isIdentity(const btTransform& t) {
    // q and -q are the same rotation, hence the absolute value of w. The limits accept an offset
    // below 1e-6 and a turn below about 0.16 degrees.
    const btQuaternion q = t.getRotation();
    return t.getOrigin().length2() < 1e-12f && std::abs(std::abs(q.w()) - 1.f) < 1e-6f;
}

/// Bullet damps by (1 - d)^dt each step; this d gives the game-engine rule 1 / (1 + drag * dt).
float bulletDamping(float drag, float dt) {
    if (drag <= 0.f) return 0.f;
    // With drag 1 and dt 0.02 this is 1 - 1.02^-50, about 0.63. Bullet then scales velocity by
    // 0.37^0.02, about 0.98, which is 1 / 1.02 as wanted.
    return 1.f - std::pow(1.f + drag * dt, -1.f / dt);
}

struct WakeCallback : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        // upcast gives null for plain collision objects such as triggers and static colliders,
        // which have nothing to wake.
        btRigidBody* rb = btRigidBody::upcast(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (rb && !rb->isStaticOrKinematicObject()) rb->activate(true);
        return true;
    }
};

/// Closest solid hit of a body's sweep, as Bullet's own continuous detection judges one: not
/// itself, not a trigger, only what the pair filter lets it touch, and only when moving into it.
struct CompoundSweep : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* me;
    const btOverlapFilterCallback* filter;
    CompoundSweep(const btVector3& from, const btVector3& to, const btCollisionObject* self,
                  const btOverlapFilterCallback* f)
        : ClosestConvexResultCallback(from, to), me(self), filter(f) {}
    // Replaces the base class's group and mask test, which would pass nearly everything here
    // because proxies are added with mask -1. The world's own filter decides instead.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != me && o->hasContactResponse() &&
               filter->needBroadphaseCollision(proxy,
                                               const_cast<btCollisionObject*>(me)->getBroadphaseHandle());
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // Returning 1 without calling the base class leaves the closest hit as it was, so the
        // sweep goes on looking.
        if (r.m_hitCollisionObject == me || !r.m_hitCollisionObject->hasContactResponse()) return 1.f;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The normal points from the obstacle towards the mover. Moving along (1, 0, 0), a face
        // with normal (-1, 0, 0) gives -1 and counts; a face being left gives +1 and one slid
        // along gives 0, and both are ignored.
        if (n.dot(m_convexToWorld - m_convexFromWorld) >= 0.f) return 1.f;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

/// The collider a sweep names for an object: its only one, or a compound's first.
const ColliderRec* sweptColliderOf(const ObjectInfo* info) {
    // Null when the object has no info, or is a body without children.
    if (!info) return nullptr;
    if (info->collider) return info->collider;
    return info->body && !info->body->children.empty() ? info->body->children[0] : nullptr;
}

/// A move's sweep: as a continuous body's, but passing through what the mover already touches
/// (a round still inside what it hit goes on to the next thing).
struct MoveSweep : CompoundSweep {
    const ContactTracker* tracker;
    // Collider slot under which the tracker knows the moving body; sweepMove passes its first
    // child.
    uint32_t mover;
    MoveSweep(const btVector3& from, const btVector3& to, const btCollisionObject* self,
              const btOverlapFilterCallback* f, const ContactTracker* t, uint32_t moverSlot)
        : CompoundSweep(from, to, self, f), tracker(t), mover(moverSlot) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!CompoundSweep::needsCollision(proxy)) return false;
        const ColliderRec* c =
            sweptColliderOf(infoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
        // An obstacle that names no collider cannot be looked up in the tracker, so it stays in
        // the way.
        return !c || !tracker->touching(mover, c->index);
    }
};

} // namespace

PhysicsWorld::Impl::Impl() {
    // These two hooks are Bullet globals, not part of this world; a second world sets them to the
    // same function.
    gCompoundChildShapePairCallback = childPairAllowed;
    gCompoundCompoundChildShapePairCallback = childPairAllowed;
    useCapsuleBoxContacts(dispatcher, capsuleBox);
    // Makes needBroadphaseCollision the judge of each pair before it enters the cache.
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(this);
    world.setGravity(gravity);
    // Static objects only move through calls that refresh their boxes themselves.
    world.setForceUpdateAllAabbs(false);
}

// Takes the objects out while the records still own them. This body runs before the members are
// destroyed, so the world is not left holding freed objects.
PhysicsWorld::Impl::~Impl() {
    for (auto& c : colliders)
        if (c->inWorld) world.removeCollisionObject(c->object.get());
    for (auto& b : bodies)
        if (b->inWorld) world.removeRigidBody(b->rb.get());
}

bool PhysicsWorld::Impl::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    using namespace proxygroup;
    const uint32_t g0 = uint32_t(p0->m_collisionFilterGroup), g1 = uint32_t(p1->m_collisionFilterGroup);
    // The common case is settled from the packed group bits alone, without following pointers to
    // either ObjectInfo.
    if (!((g0 | g1) & (kCompound | kTrigger))) {
        // Two single solid shapes never share a body: layers and motion decide, from the proxies.
        return layers.collide(int(layer(g0)), int(layer(g1))) && ((g0 | g1) & kDynamic);
    }
    const ObjectInfo* a = infoOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const ObjectInfo* b = infoOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    // Objects without an ObjectInfo fall back to Bullet's usual group and mask test.
    if (!a || !b)
        return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
               (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
    // Keeps a body's triggers from reporting the body they ride on.
    if (a->body && a->body == b->body) return false;
    // For a compound this is a coarse test: layers 1 and 2 give bits 6, and it passes if the other
    // side accepts either. childPairAllowed then sorts out the single children.
    if (!(a->layerBits & b->collideMask)) return false;
    // Triggers notice any body; solid shapes meet only when one of them can move in response.
    if (a->trigger || b->trigger) return a->body || b->body;
    return a->dynamic || b->dynamic;
}

// Resolves an id to its live record. Once a slot is reused its generation has moved on, so an old
// id gives null and not the new occupant.
BodyRec* PhysicsWorld::Impl::body(BodyId id) const {
    if (id.index >= bodies.size()) return nullptr;
    BodyRec* b = bodies[id.index].get();
    return b->alive && b->gen == id.gen ? b : nullptr;
}

// Same check as for bodies: a released slot fails on alive, a reused one on the generation.
ColliderRec* PhysicsWorld::Impl::collider(ColliderId id) const {
    if (id.index >= colliders.size()) return nullptr;
    ColliderRec* c = colliders[id.index].get();
    return c->alive && c->gen == id.gen ? c : nullptr;
}

BodyRec& PhysicsWorld::Impl::newBody() {
    uint32_t index;
    if (!freeBodies.empty()) {
        index = freeBodies.back();
        freeBodies.pop_back();
    } else {
        index = uint32_t(bodies.size());
        // Records sit behind unique_ptr, so references and stored pointers to them survive the
        // vector growing.
        bodies.push_back(std::make_unique<BodyRec>());
    }
    BodyRec& b = *bodies[index];
    // Read before the record is reset below, which would wipe it. When the counter wraps, 0 is
    // skipped: 0xFFFFFFFF is followed by 1.
    uint32_t gen = b.gen + 1 == 0 ? 1 : b.gen + 1;
    b = BodyRec{};
    b.index = index;
    b.gen = gen;
    b.alive = true;
    ++liveBodies;
    return b;
}

ColliderRec& PhysicsWorld::Impl::newCollider() {
    uint32_t index;
    if (!freeColliders.empty()) {
        index = freeColliders.back();
        freeColliders.pop_back();
    } else {
        index = uint32_t(colliders.size());
        colliders.push_back(std::make_unique<ColliderRec>());
        // colliderGens and queryTable are indexed by collider slot, so they must grow together
        // with colliders.
        colliderGens.push_back(0);
        queryTable.emplace_back();
    }
    ColliderRec& c = *colliders[index];
    uint32_t gen = c.gen + 1 == 0 ? 1 : c.gen + 1;
    // The side table has to match the generation in the record, so both are set from the same
    // value here.
    colliderGens[index] = gen;
    c = ColliderRec{};
    c.index = index;
    c.gen = gen;
    c.alive = true;
    c.world = this;
    ++liveColliders;
    return c;
}

// Expects a collider that detach has already taken out of the world. The generation stays as it
// is; clearing alive is what makes old ids fail until newCollider raises it.
void PhysicsWorld::Impl::releaseCollider(ColliderRec& c) {
    c.alive = false;
    // Freed from user to used: the object points to the shape, and a mesh shape points to its
    // triangle data.
    c.object.reset();
    c.shape.reset();
    c.meshData.reset();
    freeColliders.push_back(c.index);
    --liveColliders;
}

btTransform PhysicsWorld::Impl::shapeLocal(const ColliderRec& c) const {
    // The centre offset is applied within the collider's frame, so the pose's rotation turns it
    // too.
    return c.pose * centreOffset(c);
}

// With a body, the collider's place follows the body's current transform; without one, its pose is
// already in world space.
btTransform PhysicsWorld::Impl::shapeWorld(const ColliderRec& c) const {
    const BodyRec* owner = ownerOf(c);
    return owner ? owner->rb->getWorldTransform() * shapeLocal(c) : shapeLocal(c);
}

// Gathers the body's Bullet shape again from its colliders and updates what depends on it: info,
// mass, continuous detection, bounds and pairs. Called whenever a solid collider is added,
// removed, switched, moved or reshaped.
void PhysicsWorld::Impl::rebuildBody(BodyRec& b) {
    // A copy, because updateBodyInfo overwrites b.info in place and the masks are compared at the
    // end.
    const ObjectInfo before = b.info;
    // Bullet's pair algorithms are made for the old shape: drop them, keep the pairs.
    if (b.inWorld) {
        // Uses the old shape's bounds, so bodies leaning on a part about to vanish wake up.
        wakeAround(*b.rb);
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b.rb->getBroadphaseHandle(), &dispatcher);
    }
    b.children.clear();
    for (uint32_t ci : b.colliders) {
        ColliderRec& c = *colliders[ci];
        if (c.enabled && !c.trigger) b.children.push_back(&c);
    }
    std::unique_ptr<btCompoundShape> compound;
    // A rigid body needs some shape even when no solid collider is enabled.
    btCollisionShape* shape = &emptyShape;
    // One collider at the body's origin is used directly. This spares the compound and lets
    // updateBodyInfo name the collider, which opens the filter's quick path.
    if (b.children.size() == 1 && isIdentity(shapeLocal(*b.children[0]))) {
        shape = b.children[0]->shape.get();
    } else if (!b.children.empty()) {
        // The first argument gives the compound a bounding tree, used here from five children on.
        compound = std::make_unique<btCompoundShape>(b.children.size() > 4, int(b.children.size()));
        for (ColliderRec* c : b.children)
            compound->addChildShape(shapeLocal(*c), c->shape.get());
        shape = compound.get();
    }
    // The body switches to the new shape before the next line frees the old compound.
    b.rb->setCollisionShape(shape);
    b.compound = std::move(compound);
    // Needs the new children and the new shape in place; updateMass below reads the shape as well,
    // for its inertia.
    updateBodyInfo(b);
    updateMass(b);
    updateCcd(b);
    // Outside the world there are no bounds or pairs to refresh. The body joins here if it is
    // enabled, and its triggers are synced.
    if (!b.inWorld) {
        syncBodyMembership(b);
        return;
    }
    world.updateSingleAabb(b.rb.get());
    // Counted once per body, at its first reshape while in the world.
    if (!b.reshapedBefore) ++treeChurn;
    b.reshapedBefore = true;
    // Re-pairing is needed just when the masks differ; otherwise the pairs kept above are still
    // right.
    if (before.layerBits != b.info.layerBits || before.collideMask != b.info.collideMask) refreshPairs(*b.rb);
    b.rb->activate(true);
    wakeAround(*b.rb);
}

void PhysicsWorld::Impl::updateMass(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    if (b.kinematic) {
        // Infinite mass for the solver; the kinematic flag (not the static one) keeps Bullet
        // deriving its velocity from the moves it is given.
        rb.setMassProps(0.f, btVector3(0, 0, 0));
        // setMassProps with mass 0 sets the static flag, so it is cleared afterwards.
        rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        btVector3 inertia(0, 0, 0);
        const btCollisionShape* shape = rb.getCollisionShape();
        // 2/5 * m * r^2 with r = 0.5 gives 0.1 * m, so a body of mass 2 gets 0.2 about each axis.
        if (shape == &emptyShape)
            inertia = btVector3(0.1f, 0.1f, 0.1f) * b.mass; // a solid ball of 0.5 m radius
        else
            shape->calculateLocalInertia(b.mass, inertia);
        rb.setMassProps(b.mass, inertia);
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    rb.updateInertiaTensor();
    updateGravity(b); // Bullet keeps gravity as a force, so it follows the mass
}

void PhysicsWorld::Impl::updateDamping(BodyRec& b) {
    // The converted values hold for one step length, so this must run again when lastDt changes.
    b.rb->setDamping(bulletDamping(b.drag, lastDt), bulletDamping(b.angularDrag, lastDt));
}

void PhysicsWorld::Impl::updateCcd(BodyRec& b) {
    // A threshold of 0 turns continuous detection off, both in Bullet and in sweepCompound.
    float r = 0.f;
    if (b.continuous && !b.kinematic && !b.children.empty()) {
        r = innerRadius(*b.children[0]);
        for (const ColliderRec* c : b.children)
            r = std::min(r, innerRadius(*c));
    }
    b.rb->setCcdMotionThreshold(r);
    // The ball stays a little inside the thinnest collider: inner radii of 0.5 and 0.2 give a
    // threshold of 0.2 and a ball of 0.18.
    b.rb->setCcdSweptSphereRadius(0.9f * r);
}

// Pulls a fast body back to its first obstacle after a step, by sweeping a ball from the pose
// before the step to the one after. The velocity is left alone.
void PhysicsWorld::Impl::sweepCompound(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    const btTransform after = rb.getWorldTransform();
    const btVector3 from = b.preStepPose.getOrigin(), to = after.getOrigin();
    const float threshold2 = rb.getCcdSquareMotionThreshold();
    // Compares squares to avoid a root. The first test covers bodies without continuous detection.
    if (threshold2 <= 0.f || (to - from).length2() <= threshold2) return;
    btSphereShape probe(rb.getCcdSweptSphereRadius());
    CompoundSweep sweep(from, to, &rb, this);
    world.convexSweepTest(&probe, btTransform(btQuaternion::getIdentity(), from),
                          btTransform(btQuaternion::getIdentity(), to), sweep);
    if (!sweep.hasHit() || sweep.m_closestHitFraction >= 1.f) return;
    const float f = sweep.m_closestHitFraction;
    // The pose at the moment of the hit: at fraction 0.25 of a move from x = 0 to x = 8 the body
    // ends at x = 2, with a quarter of its turn.
    const btTransform stopped(b.preStepPose.getRotation().slerp(after.getRotation(), f), from.lerp(to, f));
    rb.setWorldTransform(stopped);
    // Set along with the world transform, so that interpolation does not start from the pose
    // beyond the obstacle.
    rb.setInterpolationWorldTransform(stopped);
    world.updateSingleAabb(&rb);
}

// Works out how far a requested move may go and returns that pose; setting it on the body is left
// to the caller. Without an obstacle the request comes back unchanged.
btTransform PhysicsWorld::Impl::sweepMove(BodyRec& b, const btTransform& to) {
    btRigidBody& rb = *b.rb;
    if (!b.inWorld || b.children.empty()) return to;
    const btTransform from = rb.getWorldTransform();
    const btVector3 motion = to.getOrigin() - from.getOrigin();
    // The smallest inner radius of the children sets how long a move may be before it needs a
    // sweep.
    float inner = innerRadius(*b.children[0]);
    for (const ColliderRec* c : b.children)
        inner = std::min(inner, innerRadius(*c));
    // Moves shorter than the body's own thickness overlap what they meet: the step sees it.
    if (motion.length2() <= inner * inner) return to;
    // A single convex shape at the body's origin is swept as it is; anything else as a ball
    // a little smaller than its thinnest collider.
    const btCollisionShape* own = rb.getCollisionShape();
    // The floor keeps the ball's radius above zero for very thin colliders.
    btSphereShape probe(std::max(0.9f * inner, 0.001f));
    const bool exact = own->isConvex() && !b.compound;
    const btConvexShape* shape = exact ? static_cast<const btConvexShape*>(own) : &probe;
    // A ball looks the same from all sides, so its sweep leaves the rotation out.
    const btTransform start = exact ? from : btTransform(btQuaternion::getIdentity(), from.getOrigin());
    const btTransform end = exact ? to : btTransform(btQuaternion::getIdentity(), to.getOrigin());
    MoveSweep sweep(start.getOrigin(), end.getOrigin(), &rb, this, &tracker, b.children[0]->index);
    world.convexSweepTest(shape, start, end, sweep);
    if (!sweep.hasHit() || sweep.m_closestHitFraction >= 1.f) return to;
    // May be null, for instance for a body without children; the move still stops, but no hit is
    // recorded.
    const ColliderRec* other = sweptColliderOf(infoOf(sweep.m_hitCollisionObject));
    const float f = sweep.m_closestHitFraction;
    const btTransform stopped(from.getRotation().slerp(to.getRotation(), f),
                              from.getOrigin().lerp(to.getOrigin(), f));
    if (other) {
        SweptHit h;
        h.mover = b.children[0];
        h.other = other;
        h.point = {toGlm(sweep.m_hitPointWorld), toGlm(sweep.m_hitNormalWorld)};
        // The speed the move stands for, over its full length and not the shortened one: 0.5 units
        // in 0.02 s is 25 units per second.
        h.moverVelocity = toGlm(motion / lastDt);
        tracker.addSwept(h);
    }
    return stopped;
}

void PhysicsWorld::Impl::updateGravity(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    if (b.useGravity && !b.kinematic) {
        // With the flag clear, Bullet hands the body the world's gravity when it is added. The
        // other branch sets the flag so that its zero gravity is not overwritten.
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(gravity);
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::Impl::updateFactors(BodyRec& b) {
    // Gives 0 for a frozen axis and 1 for a free one, to be used as a multiplier.
    auto on = [&](BodyConstraints f) { return hasFlag(b.constraints, f) ? 0.f : 1.f; };
    btVector3 lin(on(BodyConstraints::FreezePositionX), on(BodyConstraints::FreezePositionY),
                  on(BodyConstraints::FreezePositionZ));
    btVector3 ang(on(BodyConstraints::FreezeRotationX), on(BodyConstraints::FreezeRotationY),
                  on(BodyConstraints::FreezeRotationZ));
    btRigidBody& rb = *b.rb;
    rb.setLinearFactor(lin);
    rb.setAngularFactor(ang);
    // The factors scale later forces and impulses, not motion already there, so speed along frozen
    // axes is removed here: (3, 4, 0) with Y frozen becomes (3, 0, 0).
    rb.setLinearVelocity(rb.getLinearVelocity() * lin);
    rb.setAngularVelocity(rb.getAngularVelocity() * ang);
    rb.updateInertiaTensor();
}

void PhysicsWorld::Impl::updateBodyInfo(BodyRec& b) {
    ObjectInfo& info = b.info;
    info.body = &b;
    // Set when the body uses its one child's shape directly. A single child that is offset or
    // turned sits in a compound and leaves this null.
    info.collider = b.children.size() == 1 && b.rb->getCollisionShape() == b.children[0]->shape.get()
                        ? b.children[0]
                        : nullptr;
    if (info.collider) info.id = info.collider->id();
    // Unions over the children: layers 1 and 4 give bits 18. With no children both masks stay 0,
    // so the filter lets the body meet nothing that has an ObjectInfo.
    info.layerBits = 0;
    info.collideMask = 0;
    for (const ColliderRec* c : b.children) {
        info.layerBits |= 1u << c->layer;
        info.collideMask |= layers.row(int(c->layer));
    }
    info.trigger = false;
    info.dynamic = !b.kinematic;
    stamp(*b.rb, info);
}

void PhysicsWorld::Impl::updateColliderInfo(ColliderRec& c) {
    c.info.body = ownerOf(c);
    // Marks the static scene as changed, as this collider stands in the world by itself.
    if (!c.info.body) ++staticRevision;
    c.info.collider = &c;
    c.info.layerBits = 1u << c.layer;
    c.info.collideMask = layers.row(int(c.layer));
    c.info.trigger = c.trigger;
    // A collider's own object never moves in response to contact, even when it rides on a dynamic
    // body.
    c.info.dynamic = false;
    c.info.id = c.id();
    // A solid collider on a body may have no object; the body's own stamp covers it.
    if (c.object) stamp(*c.object, c.info);
}

void PhysicsWorld::Impl::syncBodyMembership(BodyRec& b) {
    const bool want = b.alive && b.enabled;
    if (want && !b.inWorld) {
        // The group comes from b.info, so updateBodyInfo must have run. Mask -1 leaves the
        // decision to the filter.
        world.addRigidBody(b.rb.get(), int(proxyGroupOf(b.info)), -1);
        if (b.kinematic) {
            b.rb->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            // Forced, because a plain state change would not undo DISABLE_DEACTIVATION left from a
            // time as a kinematic body.
            b.rb->forceActivationState(ACTIVE_TAG);
            b.rb->setDeactivationTime(0.f);
        }
        b.rb->setSleepingThresholds(b.sleepSpeed, b.sleepAngularSpeed);
        b.inWorld = true;
        if (!b.joinedBefore) ++treeChurn;
        b.joinedBefore = true;
        wakeAround(*b.rb);
    } else if (!want && b.inWorld) {
        removeBodyObject(b);
    }
    // Triggers have their own objects, so they must follow their body in and out of the world.
    for (uint32_t ci : b.colliders)
        if (colliders[ci]->trigger) syncColliderMembership(*colliders[ci]);
}

void PhysicsWorld::Impl::syncColliderMembership(ColliderRec& c) {
    if (!c.ownObject()) return;
    const BodyRec* owner = ownerOf(c);
    // A trigger on a body needs both itself and the body enabled.
    const bool want = c.alive && c.enabled && (!owner || (owner->alive && owner->enabled));
    if (want && !c.inWorld) {
        // Made on first use and kept when the collider leaves the world, so joining again reuses
        // it.
        if (!c.object) c.object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *c.object;
        o.setCollisionShape(c.shape.get());
        // The filter can run while the object is being added, so its ObjectInfo must be attached
        // beforehand.
        stamp(o, c.info);
        int flags = owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        // Lets overlaps be detected without pushing anything; the sweeps also use this flag to
        // pass through triggers.
        if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o.setCollisionFlags(flags);
        o.setWorldTransform(shapeWorld(c));
        world.addCollisionObject(&o, int(proxyGroupOf(c.info)), -1);
        // A trigger on a body is checked every step; a static object only when a body is awake
        // beside it.
        o.forceActivationState(owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        if (!owner) ++staticRevision;
        c.inWorld = true;
        if (!c.joinedBefore) ++treeChurn;
        c.joinedBefore = true;
        // Sleeping bodies beside the new object would otherwise not notice it.
        wakeAround(o);
    } else if (!want && c.inWorld) {
        removeColliderObject(c);
    }
}

void PhysicsWorld::Impl::removeBodyObject(BodyRec& b) {
    // Bodies resting on this one must wake, or they would hang in the air once it is gone.
    wakeAround(*b.rb);
    world.removeRigidBody(b.rb.get());
    b.inWorld = false;
}

void PhysicsWorld::Impl::removeColliderObject(ColliderRec& c) {
    // Relies on c.body still being set, so callers clear the slot after this call.
    if (!ownerOf(c)) ++staticRevision;
    wakeAround(*c.object);
    world.removeCollisionObject(c.object.get());
    c.inWorld = false;
}

// Carries a body's triggers along to its current pose. They are separate objects, so Bullet does
// not move them with the body.
void PhysicsWorld::Impl::syncTriggers(BodyRec& b) {
    if (b.triggerCount == 0) return;
    const btTransform& t = b.rb->getWorldTransform();
    for (uint32_t ci : b.colliders) {
        ColliderRec& c = *colliders[ci];
        if (!c.trigger || !c.inWorld) continue;
        c.object->setWorldTransform(t * shapeLocal(c));
        world.updateSingleAabb(c.object.get());
    }
}

// Refreshes a body's broadphase box only when its present bounds stick out of the stored one,
// which saves tree updates for small moves.
void PhysicsWorld::Impl::keepBoxed(btRigidBody& rb) {
    const btBroadphaseProxy* proxy = rb.getBroadphaseHandle();
    if (!proxy) return;
    btVector3 lo, hi;
    rb.getCollisionShape()->getAabb(rb.getWorldTransform(), lo, hi);
    // The broadphase keeps a margin around each box, so most bodies are still inside theirs.
    const btDbvtVolume& box = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
    if (!box.Contain(btDbvtVolume::FromMM(lo, hi))) world.updateSingleAabb(&rb);
}

// Covers all colliders of the body, triggers and disabled ones included, since contacts are
// tracked per collider.
void PhysicsWorld::Impl::forgetPairs(const BodyRec& b) {
    for (uint32_t ci : b.colliders)
        tracker.forget(ci);
}

// Wakes dynamic bodies whose broadphase boxes meet this object's current bounds. It looks at one
// place, so a move needs a call before and another after. A dynamic body already in the broadphase
// finds itself and wakes too.
void PhysicsWorld::Impl::wakeAround(const btCollisionObject& o) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    // Reaches bodies that rest with a small gap: bounds from 0 to 1 are searched from -0.05 to
    // 1.05.
    const btVector3 pad(0.05f, 0.05f, 0.05f);
    WakeCallback cb;
    broadphase.aabbTest(lo - pad, hi + pad, cb);
}

void PhysicsWorld::Impl::stamp(btCollisionObject& o, const ObjectInfo& info) {
    // Stores the address and not a copy, so info must live as long as the object uses it; callers
    // pass the one inside the record.
    o.setUserPointer(const_cast<ObjectInfo*>(&info));
    // The proxy exists just while the object is in the world. Changing its group does not filter
    // existing pairs again; refreshPairs does that.
    if (btBroadphaseProxy* p = o.getBroadphaseHandle()) {
        p->m_collisionFilterGroup = int(proxyGroupOf(info));
        p->m_collisionFilterMask = -1;
    }
    // Copies the collider's query shape, so c.query must be current before stamping.
    if (info.collider) queryTable[info.collider->index] = {info.collider->query, &o};
}

void PhysicsWorld::Impl::refreshPairs(btCollisionObject& o) {
    btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (!proxy) return;
    btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
    // Removed first because the filter judges pairs as they are added; pairs that are now
    // forbidden would otherwise stay.
    cache->removeOverlappingPairsContainingProxy(proxy, &dispatcher);
    // Pair again with every proxy whose broadphase volume meets this one's, as the broadphase
    // itself would; the pair cache runs each through the filter.
    struct Repair : btBroadphaseAabbCallback {
        btBroadphaseProxy* self;
        btOverlappingPairCache* cache;
        bool process(const btBroadphaseProxy* other) override {
            // The search also finds the object's own proxy, which must not be paired with itself.
            if (other != self) cache->addOverlappingPair(self, const_cast<btBroadphaseProxy*>(other));
            return true;
        }
    } repair;
    repair.self = proxy;
    repair.cache = cache;
    const btDbvtVolume& volume = static_cast<btDbvtProxy*>(proxy)->leaf->volume;
    broadphase.aabbTest(volume.Mins(), volume.Maxs(), repair);
}
} // namespace tf
