#include "platform/physics/ContactTracker.h"

#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>

namespace tf {

namespace {

/// The collider of one side of a manifold: the object's only collider, or the compound child
/// Bullet names in the point's shape index.
ColliderRec* colliderOf(const btCollisionObject* o, int childIndex) {
    const ObjectInfo* info = infoOf(o);
    if (!info) return nullptr;
    if (info->collider) return info->collider;
    if (!info->body || childIndex < 0 || size_t(childIndex) >= info->body->children.size()) return nullptr;
    return info->body->children[size_t(childIndex)];
}

uint64_t pairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

btVector3 velocityAsMet(const BodyRec* b) {
    if (!b) return {0, 0, 0};
    // A kinematic body's velocity comes from the move it made in this step.
    return b->kinematic ? b->rb->getLinearVelocity() : b->preStepVelocity;
}

} // namespace

void ContactTracker::clear() {
    touching_.clear();
    contacts_.clear();
    triggers_.clear();
    spare_.clear();
}

void ContactTracker::forget(uint32_t colliderIndex) {
    std::erase_if(touching_, [&](uint64_t k) {
        return uint32_t(k >> 32) == colliderIndex || uint32_t(k) == colliderIndex;
    });
}

void ContactTracker::update(btDispatcher& dispatcher) {
    for (std::vector<ContactEvent>* events : {&contacts_, &triggers_}) {
        for (ContactEvent& e : *events) {
            e.points.clear();
            spare_.push_back(std::move(e.points));
        }
        events->clear();
    }
    candidates_.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        // One manifold serves one pair of colliders: compounds get one per child pair.
        const btManifoldPoint& p0 = m->getContactPoint(0);
        const ColliderRec* a = colliderOf(m->getBody0(), p0.m_index0);
        const ColliderRec* b = colliderOf(m->getBody1(), p0.m_index1);
        if (!a || !b || a == b) continue;
        candidates_.push_back({pairKey(a->index, b->index), i, m});
    }
    std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& x, const Candidate& y) {
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    });

    next_.clear();
    auto was = touching_.begin();
    for (size_t i = 0; i < candidates_.size();) {
        size_t j = i;
        const uint64_t key = candidates_[i].key;
        while (j < candidates_.size() && candidates_[j].key == key)
            ++j;
        while (was != touching_.end() && *was < key)
            ++was;
        next_.push_back(key);
        if (was == touching_.end() || *was != key) report(&candidates_[i], &candidates_[0] + j);
        i = j;
    }
    touching_.swap(next_);
}

void ContactTracker::report(const Candidate* first, const Candidate* last) {
    const btPersistentManifold* m0 = first->manifold;
    const ColliderRec* c0 = colliderOf(m0->getBody0(), m0->getContactPoint(0).m_index0);
    const ColliderRec* c1 = colliderOf(m0->getBody1(), m0->getContactPoint(0).m_index1);
    const bool swap = c1->index < c0->index;
    const ColliderRec* a = swap ? c1 : c0;
    const ColliderRec* b = swap ? c0 : c1;
    const BodyRec* ba = a->world->ownerOf(*a);
    const BodyRec* bb = b->world->ownerOf(*b);

    ContactEvent e;
    if (!spare_.empty()) {
        e.points = std::move(spare_.back());
        spare_.pop_back();
    }
    int points = 0;
    for (const Candidate* c = first; c != last; ++c)
        points += c->manifold->getNumContacts();
    e.points.reserve(size_t(points));
    e.colliderA = a->id();
    e.colliderB = b->id();
    if (ba) e.bodyA = ba->id();
    if (bb) e.bodyB = bb->id();
    e.userIdA = a->userId;
    e.userIdB = b->userId;
    btVector3 normalSum(0, 0, 0);
    for (const Candidate* c = first; c != last; ++c) {
        const btPersistentManifold* m = c->manifold;
        // Bullet's normal points from body1 to body0; ours from B to A.
        const bool aIsBody0 = colliderOf(m->getBody0(), m->getContactPoint(0).m_index0) == a;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            btVector3 n = aIsBody0 ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
            e.points.push_back({toGlm((p.m_positionWorldOnA + p.m_positionWorldOnB) * 0.5f), toGlm(n)});
            normalSum += n;
        }
    }
    if (normalSum.length2() > 1e-12f) e.normal = toGlm(normalSum.normalized());
    e.relativeVelocity = toGlm(velocityAsMet(ba) - velocityAsMet(bb));
    (a->trigger || b->trigger ? triggers_ : contacts_).push_back(std::move(e));
}

} // namespace tf
