// Queries of PhysicsWorld: ray casts, sphere overlaps and the state hash.
#include "platform/physics/ColliderShapes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace tf {

namespace {

bool finite(const vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool accepts(const ColliderRec& c, uint32_t mask, bool triggers) {
    return ((mask >> c.layer) & 1u) && (triggers || !c.trigger);
}

/// Whether a broadphase proxy may hold a collider that passes the mask (and the trigger rule).
bool proxyPasses(const btBroadphaseProxy* proxy, uint32_t mask, bool triggers) {
    const uint32_t group = uint32_t(proxy->m_collisionFilterGroup);
    if (!(group & proxygroup::kCompound))
        return ((mask >> proxygroup::layer(group)) & 1u) && (triggers || !(group & proxygroup::kTrigger));
    const ObjectInfo* info = infoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return info && (info->layerBits & mask);
}

/// The collider a query result names: the object's own, or a compound body's child (Bullet
/// names the child in the triangle index).
const ColliderRec* colliderOf(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* shape) {
    const ObjectInfo* info = infoOf(object);
    const ColliderRec* c = info ? info->collider : nullptr;
    if (info && !c && info->body && shape) {
        const int child = shape->m_triangleIndex;
        if (child >= 0 && size_t(child) < info->body->children.size()) c = info->body->children[size_t(child)];
    }
    return c;
}

/// Closest hit among colliders that pass the mask; others are looked through.
struct RayCallback : btCollisionWorld::RayResultCallback {
    uint32_t mask = ~0u;
    bool triggers = false;
    const ColliderRec* hit = nullptr;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override { return proxyPasses(proxy, mask, triggers); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const ColliderRec* c = colliderOf(r.m_collisionObject, r.m_localShapeInfo);
        if (!c || !accepts(*c, mask, triggers) || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = c;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

/// Closest hit of a swept sphere among colliders that pass the mask, as RayCallback judges them.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    uint32_t mask = ~0u;
    bool triggers = false;
    const ColliderRec* hit = nullptr;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override { return proxyPasses(proxy, mask, triggers); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const ColliderRec* c = colliderOf(r.m_hitCollisionObject, r.m_localShapeInfo);
        if (!c || !accepts(*c, mask, triggers) || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hit = c;
        point = r.m_hitPointLocal;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

/// The broadphase's walk along a segment, with boxes, spheres and capsules tested exactly
/// here (the library's general convex cast iterates, and a long thin ground box costs it
/// dearly); meshes, and compounds holding one, go to the library's own test. Hits land in
/// `closest` as the library's would.
struct SegmentWalk : btBroadphaseRayCallback {
    const PhysicsWorld::Impl* world = nullptr;
    RayCallback* closest = nullptr;
    btTransform fromT, toT;
    btVector3 from, to;

    SegmentWalk(const PhysicsWorld::Impl& w, RayCallback& cb, const btVector3& a, const btVector3& b)
        : world(&w), closest(&cb), fromT(btMatrix3x3::getIdentity(), a), toT(btMatrix3x3::getIdentity(), b),
          from(a), to(b) {
        const btVector3 dir = (b - a).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0.f ? btScalar(BT_LARGE_FLOAT) : 1.f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.f;
        }
        m_lambda_max = dir.dot(b - a);
    }

    void offer(const ColliderRec& c, const QueryShape& shape, const btTransform& at, const btCollisionObject* o) {
        float f = 0;
        btVector3 n;
        if (!segmentEnters(shape, at, from, to, closest->m_closestHitFraction, f, n)) return;
        closest->m_closestHitFraction = f;
        closest->m_collisionObject = o;
        closest->hit = &c;
        closest->normal = n;
    }

    void byLibrary(const btCollisionObject* o) {
        btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                        o->getWorldTransform(), *closest);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (closest->m_closestHitFraction == 0.f) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!closest->needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
        const uint32_t group = uint32_t(proxy->m_collisionFilterGroup);
        if (!(group & proxygroup::kCompound)) {
            const uint32_t slot = proxygroup::slot(group);
            const PhysicsWorld::Impl::QueryEntry& e = world->queryTable[slot];
            if (e.shape.type == ColliderShape::Mesh) byLibrary(o);
            else offer(*world->colliders[slot], e.shape, o->getWorldTransform(), o);
            return true;
        }
        const ObjectInfo* info = infoOf(o);
        if (!info) return true;
        if (const ColliderRec* c = info->collider) {
            if (c->type == ColliderShape::Mesh) byLibrary(o);
            else if (accepts(*c, closest->mask, closest->triggers)) offer(*c, c->query, o->getWorldTransform(), o);
            return true;
        }
        if (!info->body) return byLibrary(o), true;
        for (const ColliderRec* c : info->body->children)
            if (c->type == ColliderShape::Mesh) return byLibrary(o), true;
        const btTransform& t = o->getWorldTransform();
        for (const ColliderRec* c : info->body->children)
            if (accepts(*c, closest->mask, closest->triggers)) offer(*c, c->query, t * world->shapeLocal(*c), o);
        return true;
    }
};

/// Walks the broadphase along a segment. A short one (a ground probe, a foot's reach) asks for
/// the boxes that meet its own box, which tests each tree node more cheaply than the library's
/// ray walk; every candidate still gets the exact test, so the hits are the same.
void walkSegment(const PhysicsWorld::Impl& w, SegmentWalk& walk) {
    constexpr btScalar kShort = 8.f; // m
    btDbvtBroadphase& broadphase = const_cast<btDbvtBroadphase&>(w.broadphase);
    if ((walk.to - walk.from).length2() > kShort * kShort) {
        broadphase.rayTest(walk.from, walk.to, walk);
        return;
    }
    struct Boxes : btBroadphaseAabbCallback {
        SegmentWalk* walk;
        bool process(const btBroadphaseProxy* proxy) override { return walk->process(proxy); }
    } boxes;
    boxes.walk = &walk;
    btVector3 lo = walk.from, hi = walk.from;
    lo.setMin(walk.to);
    hi.setMax(walk.to);
    broadphase.aabbTest(lo, hi, boxes);
}

/// Judges broadphase candidates by their boxes first, so most need nothing more: a box out of
/// the sphere's reach is out, a box wholly inside it holds a shape that touches it. Only the
/// rest get the exact test. A single collider's layer, slot and trigger flag are read off the
/// proxy (see proxygroup), so most candidates cost no more than the broadphase itself.
struct OverlapCallback : btBroadphaseAabbCallback {
    const PhysicsWorld::Impl* world = nullptr;
    std::vector<uint32_t>* found = nullptr;   // collider slots
    std::vector<uint32_t>* pending = nullptr; // slots for the exact test
    btVector3 centre;
    float radius = 0;
    uint32_t mask = ~0u;
    bool triggers = false;

    bool process(const btBroadphaseProxy* proxy) override {
        const uint32_t group = uint32_t(proxy->m_collisionFilterGroup);
        const bool single = !(group & proxygroup::kCompound);
        if (single &&
            (!((mask >> proxygroup::layer(group)) & 1u) || ((group & proxygroup::kTrigger) && !triggers)))
            return true;
        // Nearest and farthest points of the box from the centre, without branches. The box is
        // the broadphase's own (the walk just read it), which the world keeps around each shape.
        const btDbvtVolume& box = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
        const float* lo = box.Mins().m_floats;
        const float* hi = box.Maxs().m_floats;
        const float* c = centre.m_floats;
        const float lx = lo[0] - c[0], ly = lo[1] - c[1], lz = lo[2] - c[2];
        const float hx = hi[0] - c[0], hy = hi[1] - c[1], hz = hi[2] - c[2];
        const float nx = std::max(lx, 0.f) + std::min(hx, 0.f), ny = std::max(ly, 0.f) + std::min(hy, 0.f),
                    nz = std::max(lz, 0.f) + std::min(hz, 0.f);
        const float fx = std::max(-lx, hx), fy = std::max(-ly, hy), fz = std::max(-lz, hz);
        const float near2 = nx * nx + ny * ny + nz * nz, far2 = fx * fx + fy * fy + fz * fz;
        const float r2 = radius * radius;
        if (near2 > r2) return true;
        const bool inside = far2 <= r2;

        if (single) {
            const uint32_t slot = proxygroup::slot(group);
            if (inside) {
                found->push_back(slot);
            } else {
                // Tested after the walk, with the transform fetched meanwhile.
                const char* t =
                    reinterpret_cast<const char*>(&world->queryTable[slot].object->getWorldTransform());
                __builtin_prefetch(t);
                __builtin_prefetch(t + sizeof(btTransform) - 1);
                pending->push_back(slot);
            }
            return true;
        }
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // A compound body: each solid collider on its own.
        const ObjectInfo* info = infoOf(o);
        if (!info || !info->body) return true;
        const btTransform& t = o->getWorldTransform();
        for (const ColliderRec* c : info->body->children)
            if (accepts(*c, mask, triggers) &&
                (inside || sphereTouches(c->query, t * world->shapeLocal(*c), centre, radius)))
                found->push_back(c->index);
        return true;
    }
};

uint64_t mix(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

uint64_t mixVector(uint64_t h, const btVector3& v) {
    float f[3] = {v.x(), v.y(), v.z()};
    return mix(h, f, sizeof f);
}

} // namespace

std::optional<RayHit> PhysicsWorld::raycast(const vec3& origin, const vec3& direction, float maxDistance,
                                            uint32_t layerMask, bool includeTriggers) const {
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !finite(origin) || !std::isfinite(len) || !(maxDistance > 0.f) || layerMask == 0)
        return std::nullopt;
    // An endless ray still needs an end point for Bullet.
    const float reach = std::min(maxDistance, 1e6f);
    const btVector3 from = toBt(origin);
    const btVector3 dir = toBt(direction / len);
    const btVector3 to = from + dir * reach;
    RayCallback cb;
    cb.mask = layerMask;
    cb.triggers = includeTriggers;
    SegmentWalk walk(*impl_, cb, from, to);
    walkSegment(*impl_, walk);
    if (!cb.hit) return std::nullopt;
    RayHit hit;
    hit.distance = cb.m_closestHitFraction * reach;
    hit.point = toGlm(from + dir * hit.distance);
    btVector3 n = cb.normal.length2() > 0 ? cb.normal.normalized() : -dir;
    if (n.dot(dir) > 0) n = -n; // mesh triangles are hit from either side
    hit.normal = toGlm(n);
    hit.collider = cb.hit->id();
    if (const BodyRec* owner = impl_->ownerOf(*cb.hit)) hit.body = owner->id();
    hit.userId = cb.hit->userId;
    return hit;
}

std::optional<RayHit> PhysicsWorld::segmentCast(const vec3& from, const vec3& to, uint32_t layerMask,
                                                bool includeTriggers) const {
    if (layerMask == 0 || !finite(from) || !finite(to) || from == to) return std::nullopt;
    const btVector3 a = toBt(from), b = toBt(to);
    RayCallback cb;
    cb.mask = layerMask;
    cb.triggers = includeTriggers;
    SegmentWalk walk(*impl_, cb, a, b);
    walkSegment(*impl_, walk);
    if (!cb.hit) return std::nullopt;
    const btVector3 d = b - a;
    RayHit hit;
    hit.distance = cb.m_closestHitFraction * d.length();
    hit.point = toGlm(a + d * cb.m_closestHitFraction);
    btVector3 n = cb.normal.length2() > 0 ? cb.normal.normalized() : -d.normalized();
    if (n.dot(d) > 0) n = -n; // mesh triangles are hit from either side
    hit.normal = toGlm(n);
    hit.collider = cb.hit->id();
    if (const BodyRec* owner = impl_->ownerOf(*cb.hit)) hit.body = owner->id();
    hit.userId = cb.hit->userId;
    return hit;
}

std::optional<RayHit> PhysicsWorld::sphereCast(const vec3& from, const vec3& to, float radius, uint32_t layerMask,
                                               bool includeTriggers) const {
    if (layerMask == 0 || !finite(from) || !finite(to) || !(radius > 0.f) || !std::isfinite(radius))
        return std::nullopt;
    if (from == to) return std::nullopt;
    btSphereShape ball(radius);
    btTransform a, b;
    a.setIdentity();
    b.setIdentity();
    a.setOrigin(toBt(from));
    b.setOrigin(toBt(to));
    SweepCallback cb;
    cb.mask = layerMask;
    cb.triggers = includeTriggers;
    impl_->world.convexSweepTest(&ball, a, b, cb);
    if (!cb.hit) return std::nullopt;
    const btVector3 d = b.getOrigin() - a.getOrigin();
    RayHit hit;
    hit.distance = cb.m_closestHitFraction * d.length();
    hit.point = toGlm(cb.point);
    btVector3 n = cb.normal.length2() > 0 ? cb.normal.normalized() : -d.normalized();
    if (n.dot(d) > 0) n = -n;
    hit.normal = toGlm(n);
    hit.collider = cb.hit->id();
    if (const BodyRec* owner = impl_->ownerOf(*cb.hit)) hit.body = owner->id();
    hit.userId = cb.hit->userId;
    return hit;
}

std::vector<ColliderId> PhysicsWorld::overlapSphere(const vec3& centre, float radius, uint32_t layerMask,
                                                    bool includeTriggers) const {
    std::vector<ColliderId> out;
    overlapSphere(centre, radius, out, layerMask, includeTriggers);
    return out;
}

void PhysicsWorld::overlapSphere(const vec3& centre, float radius, std::vector<ColliderId>& out, uint32_t layerMask,
                                 bool includeTriggers) const {
    out.clear();
    if (!finite(centre) || !(radius >= 0.f) || !std::isfinite(radius) || layerMask == 0) return;
    const Impl& w = *impl_;
    thread_local std::vector<uint32_t> found, pending;
    found.clear();
    pending.clear();
    OverlapCallback cb;
    cb.world = &w;
    cb.found = &found;
    cb.pending = &pending;
    cb.centre = toBt(centre);
    cb.radius = radius;
    cb.mask = layerMask;
    cb.triggers = includeTriggers;
    const btVector3 r(radius, radius, radius);
    const_cast<btDbvtBroadphase&>(w.broadphase).aabbTest(cb.centre - r, cb.centre + r, cb);
    for (uint32_t slot : pending) {
        const Impl::QueryEntry& e = w.queryTable[slot];
        if (sphereTouches(e.shape, e.object->getWorldTransform(), cb.centre, radius)) found.push_back(slot);
    }
    if (found.empty()) return;
    out.reserve(found.size());
    const auto [lo, hi] = std::minmax_element(found.begin(), found.end());
    const uint32_t first = *lo / 64, words = *hi / 64 - first + 1;
    if (words > 4 * found.size()) {
        std::sort(found.begin(), found.end());
        for (uint32_t i : found)
            out.push_back({i, w.colliderGens[i]});
        return;
    }
    // Dense enough: order the slots through a bitmap instead of sorting them.
    thread_local std::vector<uint64_t> bits;
    bits.assign(words, 0);
    for (uint32_t i : found)
        bits[i / 64 - first] |= uint64_t(1) << (i % 64);
    for (uint32_t k = 0; k < words; ++k)
        for (uint64_t word = bits[k]; word; word &= word - 1) {
            const uint32_t i = (first + k) * 64 + uint32_t(__builtin_ctzll(word));
            out.push_back({i, w.colliderGens[i]});
        }
}

uint64_t PhysicsWorld::staticRevision() const {
    return impl_->staticRevision;
}

uint64_t PhysicsWorld::stateHash() const {
    uint64_t h = 1469598103934665603ull;
    for (const auto& b : impl_->bodies) {
        if (!b->alive) continue;
        h = mix(h, &b->index, sizeof b->index);
        const btTransform& t = b->rb->getWorldTransform();
        h = mixVector(h, t.getOrigin());
        const btQuaternion q = t.getRotation();
        float r[4] = {q.x(), q.y(), q.z(), q.w()};
        h = mix(h, r, sizeof r);
        h = mixVector(h, b->rb->getLinearVelocity());
        h = mixVector(h, b->rb->getAngularVelocity());
    }
    return h;
}

} // namespace tf
