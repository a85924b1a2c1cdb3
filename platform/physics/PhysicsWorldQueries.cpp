// Queries of PhysicsWorld: ray casts, sphere overlaps and the state hash.
#include "platform/physics/ColliderShapes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace tf {

namespace {

bool finite(const vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool accepts(const ColliderRec& c, uint32_t mask, bool triggers) {
    return ((mask >> c.layer) & 1u) && (triggers || !c.trigger);
}

/// Closest hit among colliders that pass the mask; others are looked through.
struct RayCallback : btCollisionWorld::RayResultCallback {
    uint32_t mask = ~0u;
    bool triggers = false;
    const ColliderRec* hit = nullptr;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectInfo* info = infoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return info && (info->layerBits & mask) && (triggers || !info->trigger);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const ObjectInfo* info = infoOf(r.m_collisionObject);
        const ColliderRec* c = info ? info->collider : nullptr;
        if (info && !c && info->body && r.m_localShapeInfo) {
            // A compound body: Bullet names the child in the triangle index.
            const int child = r.m_localShapeInfo->m_triangleIndex;
            if (child >= 0 && size_t(child) < info->body->children.size()) c = info->body->children[size_t(child)];
        }
        if (!c || !accepts(*c, mask, triggers) || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = c;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

/// Runs the exact test on each broadphase candidate as it comes, keeping collider slots.
struct OverlapCallback : btBroadphaseAabbCallback {
    const PhysicsWorld::Impl* world = nullptr;
    std::vector<uint32_t>* found = nullptr;
    btVector3 centre;
    float radius = 0;
    uint32_t mask = ~0u;
    bool triggers = false;

    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ObjectInfo* info = infoOf(o);
        if (!info || !(info->layerBits & mask) || (info->trigger && !triggers)) return true;
        if (const ColliderRec* c = info->collider) {
            if (accepts(*c, mask, triggers) && sphereTouches(*c, o->getWorldTransform(), centre, radius))
                found->push_back(c->index);
            return true;
        }
        // A compound body: each solid collider on its own.
        const btTransform& t = o->getWorldTransform();
        for (const ColliderRec* c : info->body->children)
            if (accepts(*c, mask, triggers) && sphereTouches(*c, t * world->shapeLocal(*c), centre, radius))
                found->push_back(c->index);
        return true;
    }
};

uint64_t mix(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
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
    impl_->world.rayTest(from, to, cb);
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

std::vector<ColliderId> PhysicsWorld::overlapSphere(const vec3& centre, float radius, uint32_t layerMask,
                                                    bool includeTriggers) const {
    std::vector<ColliderId> out;
    if (!finite(centre) || !(radius >= 0.f) || !std::isfinite(radius) || layerMask == 0) return out;
    const Impl& w = *impl_;
    thread_local std::vector<uint32_t> found;
    found.clear();
    OverlapCallback cb;
    cb.world = &w;
    cb.found = &found;
    cb.centre = toBt(centre);
    cb.radius = radius;
    cb.mask = layerMask;
    cb.triggers = includeTriggers;
    const btVector3 r(radius, radius, radius);
    const_cast<btDbvtBroadphase&>(w.broadphase).aabbTest(cb.centre - r, cb.centre + r, cb);
    std::sort(found.begin(), found.end());
    out.reserve(found.size());
    for (uint32_t i : found) out.push_back(w.colliders[i]->id());
    return out;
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
