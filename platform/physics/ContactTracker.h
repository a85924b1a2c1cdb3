#pragma once
// Private to platform/physics: turns Bullet's contact manifolds into "began touching" events
// by keeping the set of touching collider pairs from one step to the next.
//
// A pair is touching while Bullet keeps a contact point for it. Bullet makes points a little
// before the shapes meet (within its contact threshold, about 2% of the smaller shape's size)
// and drops them once the shapes have parted by more than that, so a resting or jittering
// body stays one touch, and the event carries the velocities from before the impact.
//
// A body moved by code may also have met something on its way between two steps (a swept
// move): such a meeting is handed in as a swept hit and counts as touching in the next step,
// reported once like any pair that began, whether or not the shapes still touch by then.
#include "platform/physics/PhysicsTypes.h"

#include <cstdint>
#include <vector>

class btDispatcher;
class btPersistentManifold;

namespace tf {

struct ColliderRec;

/// A solid pair met during a swept move, waiting for the next step's events.
struct SweptHit {
    const ColliderRec* mover = nullptr; // dropped by forget() before either record is reused
    const ColliderRec* other = nullptr;
    ContactPoint point;      // normal from the other collider towards the mover
    vec3 moverVelocity{0.f}; // the move's own speed, over the step length
};

class ContactTracker {
  public:
    ContactTracker();
    /// Reads the manifolds left by a step, and the swept hits since the last one, and fills
    /// the event lists.
    void update(btDispatcher& dispatcher);
    /// Queues a swept hit for the next update.
    void addSwept(const SweptHit& hit) { swept_.push_back(hit); }
    /// Drops every pair of a collider that left the simulation, so coming back reports again.
    void forget(uint32_t colliderIndex);
    void clear();

    const std::vector<ContactEvent>& contacts() const { return contacts_; }
    const std::vector<ContactEvent>& triggers() const { return triggers_; }
    size_t touchingPairs() const { return touching_.size(); }
    /// Whether two colliders (by slot) were touching after the last update.
    bool touching(uint32_t a, uint32_t b) const;

  private:
    struct Candidate {
        uint64_t key; // lower collider index << 32 | higher
        int order;    // manifold index, so ties sort the same every run
        const btPersistentManifold* manifold;
    };
    void report(const Candidate* first, const Candidate* last);
    void reportSwept(const SweptHit& hit);
    /// Gives a new event a spare point list with room for `points`.
    void reuseSpare(ContactEvent& e, size_t points);

    std::vector<Candidate> candidates_;
    std::vector<uint64_t> touching_; // sorted pair keys of the last step
    std::vector<uint64_t> next_;
    std::vector<SweptHit> swept_;
    std::vector<ContactEvent> contacts_;
    std::vector<ContactEvent> triggers_;
    // Point lists of past events, kept for new ones: a steady stream of contacts allocates
    // nothing once the lists have grown to the largest events seen.
    std::vector<std::vector<ContactPoint>> spare_;
};

} // namespace tf
