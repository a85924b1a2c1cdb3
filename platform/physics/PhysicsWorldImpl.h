#pragma once
// Private to platform/physics: the Bullet side of PhysicsWorld.
//
// A body is one btRigidBody whose shape is its solid colliders: the collider's own shape when
// there is one centred on the body (the common case, and the cheapest for Bullet), otherwise
// a compound of them. Static colliders and triggers are btCollisionObjects of their own;
// a trigger on a body follows it after every step. Every collision object's user pointer is
// an ObjectInfo, which the pair filter, the contact tracker and the queries read.
#include "platform/physics/CapsuleBoxContact.h"
#include "platform/physics/ColliderShapes.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

namespace tf {

struct BodyRec;
struct ColliderRec;

constexpr uint32_t kNoSlot = ~0u;

/// What a collision object is, for the filter and for naming colliders in results.
struct ObjectInfo {
    BodyRec* body = nullptr;         // the body it is (or that a trigger follows); null when static
    ColliderRec* collider = nullptr; // its only collider; null for a body shaped by a compound
    uint32_t layerBits = 0;          // layers of its colliders
    uint32_t collideMask = 0;        // layers that any of them touch
    bool trigger = false;
    bool dynamic = false; // a dynamic body's own shape
    ColliderId id;        // of the only collider
};

/// Every broadphase proxy's filter group says what queries and the pair filter need without
/// visiting the object: bits 0-4 the layer of its only collider, bits 5-28 that collider's
/// slot + 1, bit 29 set for a dynamic body's own shape, bit 30 for a trigger, bit 31 when there
/// is no single collider (a compound body: read its info). Filter masks are all ones; the pair
/// filter (which Bullet's own sweeps consult as well) does the real filtering.
namespace proxygroup {
constexpr uint32_t kLayer = 31u, kSlotShift = 5, kSlotBits = ((1u << 24) - 1) << kSlotShift;
constexpr uint32_t kDynamic = 1u << 29, kTrigger = 1u << 30, kCompound = 1u << 31;
constexpr uint32_t kMaxSlot = (1u << 24) - 2;
inline uint32_t layer(uint32_t g) {
    return g & kLayer;
}
inline uint32_t slot(uint32_t g) {
    return ((g & kSlotBits) >> kSlotShift) - 1;
}
} // namespace proxygroup

struct ColliderRec {
    uint32_t index = 0;
    uint32_t gen = 0;
    bool alive = false;
    PhysicsWorld::Impl* world = nullptr;

    ColliderShape type = ColliderShape::Box;
    vec3 size{1.f};
    vec3 centre{0.f};
    float radius = 0.5f;
    float height = 2.f;
    Axis axis = Axis::Y;
    std::unique_ptr<btTriangleMesh> meshData;
    std::unique_ptr<btCollisionShape> shape;
    QueryShape query;

    uint32_t body = kNoSlot;                       // body slot, or kNoSlot when static
    btTransform pose = btTransform::getIdentity(); // relative to the body, or in the world
    bool trigger = false;
    bool enabled = true;
    uint32_t layer = 0;
    uint64_t userId = 0;

    // Own collision object, for static colliders and triggers.
    std::unique_ptr<btCollisionObject> object;
    ObjectInfo info;
    bool inWorld = false;
    bool joinedBefore = false; // has been in the world: coming back (a pooled copy) is no churn

    ColliderId id() const { return {index, gen}; }
    bool ownObject() const { return body == kNoSlot || trigger; }
};

struct BodyRec {
    uint32_t index = 0;
    uint32_t gen = 0;
    bool alive = false;

    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    ObjectInfo info;
    std::vector<uint32_t> colliders;    // attached collider slots, in the order attached
    std::vector<ColliderRec*> children; // solid colliders in the shape (compound child order)
    int triggerCount = 0;

    float mass = 1.f;
    float drag = 0.f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool kinematic = false;
    bool continuous = false;
    bool enabled = true;
    bool inWorld = false;
    bool joinedBefore = false;   // has been in the world: coming back (a pooled copy) is no churn
    bool reshapedBefore = false; // likewise for a reshape in the world (its colliders switched)
    BodyConstraints constraints = BodyConstraints::None;
    float sleepSpeed = 0.1f;
    float sleepAngularSpeed = 0.1f;
    btVector3 preStepVelocity{0, 0, 0};
    btTransform preStepPose = btTransform::getIdentity();

    BodyId id() const { return {index, gen}; }
};

struct PhysicsWorld::Impl : btOverlapFilterCallback {
    Impl();
    ~Impl() override;

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

    BodyRec* body(BodyId id) const;
    ColliderRec* collider(ColliderId id) const;
    BodyRec* ownerOf(const ColliderRec& c) const {
        return c.body == kNoSlot ? nullptr : bodies[c.body].get();
    }

    BodyRec& newBody();
    ColliderRec& newCollider();
    void releaseCollider(ColliderRec& c);

    /// Where the collider's shape sits: relative to its body, or in the world when static.
    btTransform shapeLocal(const ColliderRec& c) const;
    /// Where the collider's shape sits in the world.
    btTransform shapeWorld(const ColliderRec& c) const;

    /// Rebuilds a body's shape from its enabled solid colliders, with its mass, inertia,
    /// continuous-collision sizes and filter data. Takes the body out of the world meanwhile.
    void rebuildBody(BodyRec& b);
    void updateMass(BodyRec& b);
    void updateDamping(BodyRec& b);
    void updateCcd(BodyRec& b);
    /// Bullet sweeps only convex bodies; a continuous body shaped by a compound is swept here
    /// after the step, from its pose before it, and stopped at the first solid hit.
    void sweepCompound(BodyRec& b);
    bool sweptByUs(const BodyRec& b) const { return b.continuous && !b.kinematic && b.compound; }
    /// A continuous body moved by code to `to`: sweeps its shape there from where it is and
    /// returns where it stops, at the first solid collider it may touch (queued as a swept
    /// hit for the next step's events), or `to` when the way is clear.
    btTransform sweepMove(BodyRec& b, const btTransform& to);
    /// Teleports the body (see PhysicsWorld::setBodyPose).
    void placeBody(BodyRec& b, const btTransform& t);
    void updateGravity(BodyRec& b);
    void updateFactors(BodyRec& b);
    void updateBodyInfo(BodyRec& b);
    void updateColliderInfo(ColliderRec& c);

    /// Puts the body (and its triggers) in the world when it and the world say so, or takes it
    /// out. Pairs of what leaves are forgotten and its neighbours woken.
    void syncBodyMembership(BodyRec& b);
    void syncColliderMembership(ColliderRec& c);
    void removeBodyObject(BodyRec& b);
    void removeColliderObject(ColliderRec& c);
    void syncTriggers(BodyRec& b);
    /// Bullet boxes a body where a step began and where it predicted it to go, but the solver
    /// may send it elsewhere: re-box it when it left its broadphase box, so that queries between
    /// steps (which judge candidates by those boxes) find it.
    void keepBoxed(btRigidBody& rb);
    void forgetPairs(const BodyRec& b);
    /// Wakes every body near the object (something it leaned on moved or left).
    void wakeAround(const btCollisionObject& o);
    /// Re-runs the pair filter for one object after its filter data changed (in place: the
    /// proxy stays, so nothing is reallocated).
    void refreshPairs(btCollisionObject& o);
    /// Points the object at its info, stamps its proxy (see proxygroup) and files its only
    /// collider in the query table.
    void stamp(btCollisionObject& o, const ObjectInfo& info);

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    CapsuleBoxCreateFunc capsuleBox{config.getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE)};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btEmptyShape emptyShape;

    PhysicsLayers layers;
    btVector3 gravity{0.f, -9.81f, 0.f};
    float lastDt = 0.02f; // damping is set up for this step length
    // First broadphase insertions and reshapes since its tree was last rebuilt (see step). A
    // body or collider that leaves and comes back, or is reshaped again (a pooled round,
    // switched off and on), is not counted: Bullet's own incremental mending keeps up with such traffic, and a rebuild per
    // wave of rounds would cost more than the rounds themselves.
    size_t treeChurn = 0;
    // Counts every change to the static colliders (see PhysicsWorld::staticRevision).
    uint64_t staticRevision = 0;

    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::vector<uint32_t> freeBodies;
    std::vector<std::unique_ptr<ColliderRec>> colliders;
    std::vector<uint32_t> freeColliders;
    // By collider slot, so that queries name colliders and test their shapes without visiting
    // their records: the generation, and for a collider that is its object's only one, the
    // shape and the object (whose transform places it).
    struct QueryEntry {
        QueryShape shape;
        const btCollisionObject* object = nullptr;
    };
    std::vector<uint32_t> colliderGens;
    std::vector<QueryEntry> queryTable;
    size_t liveBodies = 0;
    size_t liveColliders = 0;

    ContactTracker tracker;
};

inline btVector3 toBt(const vec3& v) {
    return {v.x, v.y, v.z};
}
inline vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline quat toGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
/// A zero or non-finite rotation reads as none, so bad input never poisons the world.
inline btTransform toBt(const vec3& p, const quat& r) {
    float len = glm::length(r);
    quat q = std::isfinite(len) && len > 1e-6f ? r / len : quat(1.f, 0.f, 0.f, 0.f);
    bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    return btTransform(toBt(q), finite ? toBt(p) : btVector3(0, 0, 0));
}
inline Pose toPose(const btTransform& t) {
    return {toGlm(t.getOrigin()), toGlm(t.getRotation())};
}

inline const ObjectInfo* infoOf(const btCollisionObject* o) {
    return o ? static_cast<const ObjectInfo*>(o->getUserPointer()) : nullptr;
}

} // namespace tf
