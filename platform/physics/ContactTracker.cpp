/*
 * Each step's manifolds become 64-bit pair keys, which are sorted and walked against the sorted
 * keys of the step before. A key missing from the old set yields one event, filed under triggers
 * when either collider is a trigger and under contacts otherwise. Swept hits are merged in
 * afterwards, so a pair that the manifolds also found is reported once. The new set then replaces
 * the old one, and a pair that parted drops out with no event. Event lists last until the next
 * update(), which takes their point lists back for reuse.
 */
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
    // A negative or too large child index gives null, and update() then skips the manifold instead
    // of reading outside the children.
    if (!info->body || childIndex < 0 || size_t(childIndex) >= info->body->children.size()) return nullptr;
    return info->body->children[size_t(childIndex)];
}

// The same key for either order: slots (7, 3) and (3, 7) both give 3 << 32 | 7. Sorted keys
// therefore run by lower slot, then by higher.
uint64_t pairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

/// An event of a pair (a the lower slot), without its points, normal or velocity yet.
ContactEvent eventOf(const ColliderRec& a, const ColliderRec& b, const BodyRec* ba, const BodyRec* bb) {
    ContactEvent e;
    e.colliderA = a.id();
    e.colliderB = b.id();
    if (ba) e.bodyA = ba->id();
    if (bb) e.bodyB = bb->id();
    e.userIdA = a.userId;
    e.userIdB = b.userId;
    return e;
}

// A dynamic body gives its speed from before the step, since the solver has already changed the
// current one by the time events are made. No body means a static collider, hence zero.
btVector3 velocityAsMet(const BodyRec* b) {
    if (!b) return {0, 0, 0};
    // A kinematic body's velocity comes from the move it made in this step.
    return b->kinematic ? b->rb->getLinearVelocity() : b->preStepVelocity;
}

// Room for the pairs and events of a busy step, taken up front so play seldom grows a list.
constexpr size_t kPairRoom = 256, kEventRoom = 64;

} // namespace

ContactTracker::ContactTracker() {
    candidates_.reserve(kPairRoom);
    touching_.reserve(kPairRoom);
    next_.reserve(kPairRoom);
    contacts_.reserve(kEventRoom);
    triggers_.reserve(kEventRoom);
    spare_.reserve(2 * kEventRoom);
}

bool ContactTracker::touching(uint32_t a, uint32_t b) const {
    return std::binary_search(touching_.begin(), touching_.end(), pairKey(a, b));
}

// A pair still in contact after this counts as new in the next update() and is reported again.
void ContactTracker::clear() {
    touching_.clear();
    swept_.clear();
    contacts_.clear();
    triggers_.clear();
    spare_.clear();
}

// Erasing keeps the rest in order, which touching() and update() rely on for their binary
// searches. The swept hits are filtered through their record pointers, so both records must still
// hold their slots when this is called.
void ContactTracker::forget(uint32_t colliderIndex) {
    std::erase_if(touching_, [&](uint64_t k) {
        return uint32_t(k >> 32) == colliderIndex || uint32_t(k) == colliderIndex;
    });
    std::erase_if(swept_, [&](const SweptHit& h) {
        return h.mover->index == colliderIndex || h.other->index == colliderIndex;
    });
}

void ContactTracker::update(btDispatcher& dispatcher) {
    for (std::vector<ContactEvent>* events : {&contacts_, &triggers_}) {
        for (ContactEvent& e : *events) {
            e.points.clear();
            // The list is moved out before the events are cleared, which would otherwise free its
            // memory.
            spare_.push_back(std::move(e.points));
        }
        events->clear();
    }
    candidates_.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        // Bullet can keep a manifold for a pair that is merely close, with no points in it; that
        // is not a touch.
        if (n == 0) continue;
        // One manifold serves one pair of colliders: compounds get one per child pair.
        const btManifoldPoint& p0 = m->getContactPoint(0);
        const ColliderRec* a = colliderOf(m->getBody0(), p0.m_index0);
        const ColliderRec* b = colliderOf(m->getBody1(), p0.m_index1);
        if (!a || !b || a == b) continue;
        candidates_.push_back({pairKey(a->index, b->index), i, m});
    }
    // Sorting brings all manifolds of one pair together for the walk below. The order field
    // settles ties because std::sort does not keep equal elements in place.
    std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& x, const Candidate& y) {
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    });

    next_.clear();
    // Both lists are sorted, so this iterator only moves forward. With old keys {5, 9} and
    // candidates 5, 5, 8: 5 is found and stays silent, 8 is reported, and 9 is left out of the
    // next set.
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
    // Swept meetings the manifolds did not report: new pairs, touching from now on.
    for (const SweptHit& h : swept_) {
        const uint64_t key = pairKey(h.mover->index, h.other->index);
        // Already touching in the last step, so not a new meeting; whether it stays in the set was
        // decided by the manifolds above.
        if (std::binary_search(touching_.begin(), touching_.end(), key)) continue;
        auto at = std::lower_bound(next_.begin(), next_.end(), key);
        // Found by a manifold in this step, or by an earlier swept hit of the same pair.
        if (at != next_.end() && *at == key) continue;
        // Inserting at the lower bound keeps the keys sorted for the next hit and the next step.
        next_.insert(at, key);
        reportSwept(h);
    }
    swept_.clear();
    // Swapped only now, as the swept loop still compares against the old set. Both lists keep
    // their memory.
    touching_.swap(next_);
}

void ContactTracker::reuseSpare(ContactEvent& e, size_t points) {
    if (!spare_.empty()) {
        e.points = std::move(spare_.back());
        spare_.pop_back();
    }
    e.points.reserve(std::max(points, kContactPointRoom));
}

void ContactTracker::reportSwept(const SweptHit& h) {
    const ColliderRec* mover = h.mover;
    const ColliderRec* other = h.other;
    const bool moverIsA = mover->index < other->index;
    const ColliderRec* a = moverIsA ? mover : other;
    const ColliderRec* b = moverIsA ? other : mover;
    const BodyRec* ba = a->world->ownerOf(*a);
    const BodyRec* bb = b->world->ownerOf(*b);
    ContactEvent e = eventOf(*a, *b, ba, bb);
    reuseSpare(e, 1);
    ContactPoint p = h.point; // its normal points from the other towards the mover
    // A is the lower slot and the normal must point from B to A. For a mover in slot 7 and another
    // collider in slot 3, the mover is B, so the normal turns round.
    if (!moverIsA) p.normal = -p.normal;
    e.points.push_back(p);
    e.normal = p.normal;
    // The mover's speed is that of its sweep, not its body's; only the other side is asked for its
    // body's velocity.
    const btVector3 moverV = toBt(h.moverVelocity);
    const btVector3 otherV = velocityAsMet(a == mover ? bb : ba);
    e.relativeVelocity = toGlm(moverIsA ? moverV - otherV : otherV - moverV);
    (a->trigger || b->trigger ? triggers_ : contacts_).push_back(std::move(e));
}

// Merges every manifold of one pair, the range [first, last), into a single event.
void ContactTracker::report(const Candidate* first, const Candidate* last) {
    const btPersistentManifold* m0 = first->manifold;
    const ColliderRec* c0 = colliderOf(m0->getBody0(), m0->getContactPoint(0).m_index0);
    const ColliderRec* c1 = colliderOf(m0->getBody1(), m0->getContactPoint(0).m_index1);
    const bool swap = c1->index < c0->index;
    const ColliderRec* a = swap ? c1 : c0;
    const ColliderRec* b = swap ? c0 : c1;
    const BodyRec* ba = a->world->ownerOf(*a);
    const BodyRec* bb = b->world->ownerOf(*b);

    int points = 0;
    for (const Candidate* c = first; c != last; ++c)
        points += c->manifold->getNumContacts();
    ContactEvent e = eventOf(*a, *b, ba, bb);
    reuseSpare(e, size_t(points));
    btVector3 normalSum(0, 0, 0);
    for (const Candidate* c = first; c != last; ++c) {
        // Checked for each manifold, since two manifolds of a pair may hold their bodies in
        // opposite order.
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
    // Opposed normals can cancel out; the event then keeps its default normal rather than dividing
    // by a length near zero.
    if (normalSum.length2() > 1e-12f) e.normal = toGlm(normalSum.normalized());
    e.relativeVelocity = toGlm(velocityAsMet(ba) - velocityAsMet(bb));
    (a->trigger || b->trigger ? triggers_ : contacts_).push_back(std::move(e));
}

} // namespace tf
