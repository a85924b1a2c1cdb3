// The world, its step and the bodies. Colliders are in PhysicsWorldColliders.cpp, queries in
// PhysicsWorldQueries.cpp.
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Log.h"
#include "platform/core/Prefetch.h"
#include "platform/physics/PhysicsWorldImpl.h"

#include <cmath>

namespace tf {

namespace {

// NaN and both infinities fail this test. The setters run it on vectors before handing them on,
// since one NaN in a velocity or position would spread through the solver to whatever the body
// touches.
bool finite(const vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// A resting setting as given when it is finite and not negative, else `fallback`.
float restingValue(float v, float fallback) {
    return std::isfinite(v) && v >= 0.f ? v : fallback;
}

/// The world-frame inertia tensor times a vector (zero on axes Bullet treats as infinite).
btVector3 inertiaTimes(const btRigidBody& rb, const btVector3& v) {
    // Bullet keeps the inverse of the inertia diagonal, with 0 standing for infinite, so the
    // diagonal is recovered by inverting and the zeros are kept out of the division: an inverse of
    // (0.5, 0, 4) gives (2, 0, 0.25).
    const btVector3 inv = rb.getInvInertiaDiagLocal();
    const btVector3 diag(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                         inv.z() > 0 ? 1 / inv.z() : 0);
    const btMatrix3x3& r = rb.getWorldTransform().getBasis();
    // The diagonal holds only in the body's own axes. The transpose of a rotation is its inverse,
    // so v is turned into those axes, scaled there and turned back to the world.
    return r * (diag * (r.transpose() * v));
}

} // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

// --- World ---------------------------------------------------------------------------------

void PhysicsWorld::setGravity(const vec3& g) {
    if (!finite(g)) {
        log::warning("physics: ignoring a gravity that is not a finite vector");
        return;
    }
    impl_->gravity = toBt(g);
    impl_->world.setGravity(impl_->gravity);
    // Bullet also stores gravity per body, and the world's setter cannot reach a body that is out
    // of the simulation, so each live record is updated here. Waking matters too: a sleeping body
    // would go on resting under the old pull.
    for (auto& b : impl_->bodies) {
        if (!b->alive) continue;
        impl_->updateGravity(*b);
        b->rb->activate(true);
    }
}

vec3 PhysicsWorld::gravity() const {
    return toGlm(impl_->gravity);
}

void PhysicsWorld::step(float dt) {
    // The negated comparison is true for zero, negative and NaN alike, which leaves only infinity
    // to the second test. A refused step leaves the events of the previous one in place.
    if (!(dt > 0.f) || !std::isfinite(dt)) return;
    Impl& w = *impl_;
    // What drag takes off in a step depends on dt (drag 2 at 0.02 s keeps 1 / 1.04, about 0.96, of
    // the velocity), so a new step length means new damping for each live body. With a steady dt
    // this loop runs once.
    if (dt != w.lastDt) {
        w.lastDt = dt;
        for (auto& b : w.bodies)
            if (b->alive) w.updateDamping(*b);
    }
    // Bullet's broadphase tree only mends itself a little each step; after a scene load or a
    // wave of spawns, rebuild it whole so queries and pair finding walk a balanced tree.
    const size_t objects = size_t(w.world.getNumCollisionObjects());
    // Both limits must be met: with 200 objects a count of 64 is enough, while 1000 objects need
    // 250. This keeps a few spawns in a large world from paying for a full rebuild.
    if (w.treeChurn >= 64 && w.treeChurn * 4 >= objects) {
        w.broadphase.optimize();
        w.treeChurn = 0;
    }
    // The solver overwrites velocity and pose, so the values from before the step have to be saved
    // here. Kinematic bodies are left out, as they are moved by their caller and not by the
    // solver.
    for (auto& b : w.bodies) {
        if (!b->inWorld || b->kinematic) continue;
        b->preStepVelocity = b->rb->getLinearVelocity();
        if (w.sweptByUs(*b)) b->preStepPose = b->rb->getWorldTransform();
    }
    // No substeps: one call, one step of dt.
    w.world.stepSimulation(dt, 0, dt);
    // The sweep runs before the triggers are synced, so that they follow the pose the body ends
    // the step with. The tracker runs after the whole loop for the same reason.
    for (auto& b : w.bodies) {
        if (!b->inWorld) continue;
        if (w.sweptByUs(*b)) w.sweepCompound(*b);
        if (!b->kinematic && b->rb->isActive()) w.keepBoxed(*b->rb);
        w.syncTriggers(*b);
    }
    w.tracker.update(w.dispatcher);
}

// This is a reference to the tracker's own list and not a copy. The next step updates the tracker,
// so a caller that needs the events for longer must copy them.
const std::vector<ContactEvent>& PhysicsWorld::contactEvents() const {
    return impl_->tracker.contacts();
}
const std::vector<ContactEvent>& PhysicsWorld::triggerEvents() const {
    return impl_->tracker.triggers();
}

// --- Layers --------------------------------------------------------------------------------

namespace {

// Brings the filter data of colliders and bodies in line with changed layer rules. The info of an
// object is updated before its pairs are refreshed, or the pairs would be judged by the old rules.
// Objects outside the simulation get the info alone, as they have no pairs.
void refreshAllFilters(PhysicsWorld::Impl& w) {
    for (auto& c : w.colliders) {
        if (!c->alive) continue;
        w.updateColliderInfo(*c);
        if (c->inWorld) w.refreshPairs(*c->object);
    }
    for (auto& b : w.bodies) {
        if (!b->alive) continue;
        w.updateBodyInfo(*b);
        if (b->inWorld) w.refreshPairs(*b->rb);
    }
}

} // namespace

void PhysicsWorld::setLayerNames(const std::array<std::string, 32>& names) {
    impl_->layers.setNames(names);
}
int PhysicsWorld::layerIndex(std::string_view name) const {
    return impl_->layers.index(name);
}
uint32_t PhysicsWorld::layerMask(std::initializer_list<std::string_view> names) const {
    return impl_->layers.mask(names);
}
uint32_t PhysicsWorld::layerMask(const std::vector<std::string>& names) const {
    return impl_->layers.mask(names);
}
bool PhysicsWorld::layersCollide(int a, int b) const {
    return impl_->layers.collide(a, b);
}
const PhysicsLayers& PhysicsWorld::layers() const {
    return impl_->layers;
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    // Setting the value already in force ends here, which saves a walk over all colliders and
    // bodies. setCollisionMatrix makes no such comparison, so each call to it pays for the full
    // walk.
    if (impl_->layers.collide(a, b) == collide) return;
    impl_->layers.setCollide(a, b, collide);
    refreshAllFilters(*impl_);
}

void PhysicsWorld::setCollisionMatrix(const std::array<uint32_t, 32>& rows) {
    impl_->layers.setMatrix(rows);
    refreshAllFilters(*impl_);
}

// --- Bodies --------------------------------------------------------------------------------

BodyId PhysicsWorld::createBody(const BodyDesc& desc) {
    Impl& w = *impl_;
    BodyRec& b = w.newBody();
    b.mass = 1.f;
    // A bad mass falls back to 1 here because the new body needs some mass, whereas setMass
    // refuses it and keeps the old one. NaN fails the first comparison and so ends in the warning
    // too.
    if (desc.mass > 0.f && std::isfinite(desc.mass))
        b.mass = desc.mass;
    else
        log::warning("physics: body mass ", desc.mass, " is not positive; using 1");
    // Negative drag is raised to 0 and a non-finite one becomes 0, without a warning: -2 gives 0.
    // The setters log and keep the previous value instead.
    b.drag = std::isfinite(desc.drag) ? std::max(0.f, desc.drag) : 0.f;
    b.angularDrag = std::isfinite(desc.angularDrag) ? std::max(0.f, desc.angularDrag) : 0.f;
    b.useGravity = desc.useGravity;
    b.kinematic = desc.kinematic;
    b.continuous = desc.continuous;
    b.constraints = desc.constraints;
    b.enabled = desc.enabled;
    b.sleepSpeed = restingValue(desc.sleepSpeed, 0.1f);
    b.sleepAngularSpeed = restingValue(desc.sleepAngularSpeed, 0.1f);
    // The body starts with the empty shape, no inertia and no motion state, which is why its pose
    // is set directly below. rebuildBody is called last, once the record and its Bullet body are
    // filled in.
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, &w.emptyShape, btVector3(0, 0, 0));
    b.rb = std::make_unique<btRigidBody>(info);
    const btTransform t = toBt(desc.pose.position, desc.pose.rotation);
    b.rb->setWorldTransform(t);
    // Bullet reads a kinematic body's velocity from the gap between this transform and the world
    // one. Left at the identity, a body created away from the origin would seem to have raced
    // there.
    b.rb->setInterpolationWorldTransform(t);
    w.updateDamping(b);
    w.updateFactors(b);
    const float rolling = restingValue(desc.rollingFriction, 0.f);
    b.rb->setRollingFriction(rolling);
    b.rb->setSpinningFriction(rolling);
    w.rebuildBody(b);
    return b.id();
}

void PhysicsWorld::destroyBody(BodyId id) {
    Impl& w = *impl_;
    BodyRec* b = w.body(id);
    if (!b) return;
    // The pairs are dropped and the body leaves the world while its Bullet object still exists.
    // The world holds plain pointers, so freeing the object first would leave it with a dangling
    // one.
    w.forgetPairs(*b);
    b->enabled = false;
    w.syncBodyMembership(*b);
    // Its colliders stay where they are, as static ones.
    const btTransform t = b->rb->getWorldTransform();
    // Each pose turns from body-relative to world: a collider at (0, 1, 0) on an unrotated body at
    // (10, 0, 0) ends at (10, 1, 0). Pose and owner are changed before the two update calls, which
    // work from the record.
    for (uint32_t ci : b->colliders) {
        ColliderRec& c = *w.colliders[ci];
        c.pose = t * c.pose;
        c.body = kNoSlot;
        w.updateColliderInfo(c);
        w.syncColliderMembership(c);
    }
    b->colliders.clear();
    b->children.clear();
    // The record stays in its slot, so the indices of other bodies do not shift, and the index
    // goes to the free list for reuse. liveBodies is counted apart because the vector also holds
    // dead slots.
    b->alive = false;
    b->rb.reset();
    b->compound.reset();
    w.freeBodies.push_back(b->index);
    --w.liveBodies;
}

bool PhysicsWorld::contains(BodyId id) const {
    return impl_->body(id) != nullptr;
}
size_t PhysicsWorld::bodyCount() const {
    return impl_->liveBodies;
}

void PhysicsWorld::setBodyEnabled(BodyId id, bool enabled) {
    BodyRec* b = impl_->body(id);
    // Asking for the state the body already has changes nothing, so repeated calls do not drop its
    // pairs and cause contacts to be reported again.
    if (!b || b->enabled == enabled) return;
    b->enabled = enabled;
    if (!enabled) {
        impl_->forgetPairs(*b);
        // Forces gathered but not yet used would otherwise act in the first step after the body is
        // enabled again.
        b->rb->clearForces();
    }
    impl_->syncBodyMembership(*b);
}

bool PhysicsWorld::bodyEnabled(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b && b->enabled;
}

void PhysicsWorld::setBodyPose(BodyId id, const vec3& position, const quat& rotation) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    if (!finite(position)) {
        log::warning("physics: ignoring a body pose that is not finite");
        return;
    }
    impl_->placeBody(*b, toBt(position, rotation));
}

// The common end of setBodyPose and sweepBodyTo. Velocities are left alone, so a dynamic body
// keeps its speed through a teleport.
void PhysicsWorld::Impl::placeBody(BodyRec& b, const btTransform& t) {
    btRigidBody& rb = *b.rb;
    rb.setWorldTransform(t);
    // A kinematic body keeps where it was, so the step reads the move as its velocity.
    if (!b.kinematic) rb.setInterpolationWorldTransform(t);
    // The argument forces the wake-up, since a plain activate() passes over kinematic bodies.
    rb.activate(true);
    // Queries start from the broadphase boxes, which would otherwise stay at the old place until
    // the next step. A body outside the world has no box to update.
    if (b.inWorld) world.updateSingleAabb(&rb);
    syncTriggers(b);
}

void PhysicsWorld::sweepBodyTo(BodyId id, const vec3& position, const quat& rotation) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    // A position that is not finite also takes this way, so that setBodyPose logs the warning and
    // refuses it.
    if (!b->continuous || !finite(position)) {
        setBodyPose(id, position, rotation);
        return;
    }
    // sweepMove gives the pose the body can reach, which may fall short of the one asked for, and
    // placeBody then teleports it there.
    impl_->placeBody(*b, impl_->sweepMove(*b, toBt(position, rotation)));
}

void PhysicsWorld::prefetchBody(BodyId id, int stage) const {
    // Only the index is checked. Comparing the generation would read the record, the very memory
    // that stage 0 is meant to fetch ahead of use. A stale handle costs a wasted prefetch at most,
    // and the test of rb covers a destroyed body.
    if (id.index >= impl_->bodies.size()) return;
    const BodyRec* b = impl_->bodies[id.index].get();
    if (stage == 0)
        prefetch(b);
    else if (b->rb)
        prefetch(&b->rb->getWorldTransform(), sizeof(btTransform));
}

Pose PhysicsWorld::bodyPose(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? toPose(b->rb->getWorldTransform()) : Pose{};
}

void PhysicsWorld::setMass(BodyId id, float mass) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    if (!(mass > 0.f) || !std::isfinite(mass)) {
        log::warning("physics: ignoring body mass ", mass, " (must be positive)");
        return;
    }
    b->mass = mass;
    impl_->updateMass(*b);
    b->rb->activate(true);
}

float PhysicsWorld::mass(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? b->mass : 0.f;
}

void PhysicsWorld::setDrag(BodyId id, float drag) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    if (!(drag >= 0.f) || !std::isfinite(drag)) {
        log::warning("physics: ignoring drag ", drag, " (must be zero or more)");
        return;
    }
    b->drag = drag;
    impl_->updateDamping(*b);
    b->rb->activate(true);
}

void PhysicsWorld::setFriction(BodyId id, float friction) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    if (!(friction >= 0.f) || !std::isfinite(friction)) {
        log::warning("physics: ignoring friction ", friction, " (must be zero or more)");
        return;
    }
    b->rb->setFriction(friction);
    // A body asleep on a slope would stay there even if its new friction no longer held it.
    b->rb->activate(true);
}

float PhysicsWorld::friction(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? float(b->rb->getFriction()) : 0.f;
}

float PhysicsWorld::drag(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? b->drag : 0.f;
}

void PhysicsWorld::setAngularDrag(BodyId id, float drag) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    if (!(drag >= 0.f) || !std::isfinite(drag)) {
        log::warning("physics: ignoring angular drag ", drag, " (must be zero or more)");
        return;
    }
    b->angularDrag = drag;
    impl_->updateDamping(*b);
    b->rb->activate(true);
}

float PhysicsWorld::angularDrag(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? b->angularDrag : 0.f;
}

void PhysicsWorld::setUseGravity(BodyId id, bool on) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    b->useGravity = on;
    impl_->updateGravity(*b);
    b->rb->activate(true);
}

bool PhysicsWorld::useGravity(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b && b->useGravity;
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
    Impl& w = *impl_;
    BodyRec* b = w.body(id);
    if (!b || b->kinematic == kinematic) return;
    // The flag changes only while the body is out of the world, and the updates below read the new
    // value. Clearing velocities and forces and levelling the interpolation transform leaves no
    // earlier motion to carry into the new mode. syncBodyMembership then puts the body back if it
    // belongs there.
    const bool wasIn = b->inWorld;
    // Bullet files kinematic and dynamic bodies apart, so the body leaves and comes back.
    if (wasIn) w.removeBodyObject(*b);
    b->kinematic = kinematic;
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    b->rb->clearForces();
    b->rb->setInterpolationWorldTransform(b->rb->getWorldTransform());
    w.updateMass(*b);
    w.updateCcd(*b);
    w.updateBodyInfo(*b);
    w.syncBodyMembership(*b);
}

bool PhysicsWorld::isKinematic(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b && b->kinematic;
}

void PhysicsWorld::setConstraints(BodyId id, BodyConstraints constraints) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    // Bits beyond the six axis flags are dropped: 0x47 is stored as 0x07.
    b->constraints = constraints & BodyConstraints::FreezeAll;
    impl_->updateFactors(*b);
    b->rb->activate(true);
}

BodyConstraints PhysicsWorld::constraints(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? b->constraints : BodyConstraints::None;
}

void PhysicsWorld::setContinuous(BodyId id, bool on) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    b->continuous = on;
    impl_->updateCcd(*b);
}

bool PhysicsWorld::continuous(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b && b->continuous;
}

void PhysicsWorld::setVelocity(BodyId id, const vec3& v) {
    BodyRec* b = impl_->body(id);
    if (!b || b->kinematic || !finite(v)) return;
    // Bullet's setter does not apply the factor itself, so it is done here: (3, 2, 1) with Y
    // frozen becomes (3, 0, 1).
    b->rb->setLinearVelocity(toBt(v) * b->rb->getLinearFactor());
    b->rb->activate(true);
}

vec3 PhysicsWorld::velocity(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? toGlm(b->rb->getLinearVelocity()) : vec3(0.f);
}

void PhysicsWorld::setAngularVelocity(BodyId id, const vec3& w) {
    BodyRec* b = impl_->body(id);
    if (!b || b->kinematic || !finite(w)) return;
    b->rb->setAngularVelocity(toBt(w) * b->rb->getAngularFactor());
    b->rb->activate(true);
}

vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? toGlm(b->rb->getAngularVelocity()) : vec3(0.f);
}

void PhysicsWorld::addForce(BodyId id, const vec3& force, ForceMode mode) {
    BodyRec* b = impl_->body(id);
    // A disabled body is refused as well, or the forces would pile up until it came back.
    if (!b || !b->inWorld || b->kinematic || !finite(force)) return;
    btRigidBody& rb = *b->rb;
    const btVector3 f = toBt(force);
    switch (mode) {
    case ForceMode::Force:
        rb.applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        // Bullet will divide by the mass, so multiplying first cancels it: an acceleration of 3 on
        // a mass of 4 is applied as a force of 12 and yields 3 again.
        rb.applyCentralForce(f * b->mass);
        break;
    case ForceMode::Impulse:
        rb.applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        // This bypasses the mass, and with it the factor that Bullet applies in its own force and
        // impulse calls, so frozen axes are masked by hand.
        rb.setLinearVelocity(rb.getLinearVelocity() + f * rb.getLinearFactor());
        break;
    }
    rb.activate(true);
}

void PhysicsWorld::addRelativeForce(BodyId id, const vec3& force, ForceMode mode) {
    const BodyRec* b = impl_->body(id);
    if (!b) return;
    // Only the rotation is used, as a direction has no position: on a body turned 90 degrees about
    // Y, (0, 0, 1) becomes (1, 0, 0). addForce makes the remaining checks.
    addForce(id, toGlm(b->rb->getWorldTransform().getBasis() * toBt(force)), mode);
}

void PhysicsWorld::addTorque(BodyId id, const vec3& torque, ForceMode mode) {
    BodyRec* b = impl_->body(id);
    if (!b || !b->inWorld || b->kinematic || !finite(torque)) return;
    btRigidBody& rb = *b->rb;
    const btVector3 t = toBt(torque);
    switch (mode) {
    case ForceMode::Force:
        rb.applyTorque(t);
        break;
    case ForceMode::Acceleration:
        // The counterpart of multiplying by the mass in addForce: with an inertia of 2 about an
        // axis, an angular acceleration of 3 is applied as a torque of 6, which Bullet divides
        // back to 3.
        rb.applyTorque(inertiaTimes(rb, t));
        break;
    case ForceMode::Impulse:
        rb.applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        rb.setAngularVelocity(rb.getAngularVelocity() + t * rb.getAngularFactor());
        break;
    }
    rb.activate(true);
}

void PhysicsWorld::addRelativeTorque(BodyId id, const vec3& torque, ForceMode mode) {
    const BodyRec* b = impl_->body(id);
    if (!b) return;
    addTorque(id, toGlm(b->rb->getWorldTransform().getBasis() * toBt(torque)), mode);
}

bool PhysicsWorld::isSleeping(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    // A body that is merely ready to sleep has another state in Bullet and still counts as awake.
    return b && b->rb->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::wakeUp(BodyId id) {
    BodyRec* b = impl_->body(id);
    if (b && b->inWorld) b->rb->activate(true);
}

} // namespace tf
