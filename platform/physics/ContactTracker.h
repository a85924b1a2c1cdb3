#pragma once
// Private to platform/physics: turns Bullet's contact manifolds into "began touching" events
// by keeping the set of touching collider pairs from one step to the next.
//
// A pair is touching while Bullet keeps a contact point for it. Bullet makes points a little
// before the shapes meet (within its contact threshold, about 2% of the smaller shape's size)
// and drops them once the shapes have parted by more than that, so a resting or jittering
// body stays one touch, and the event carries the velocities from before the impact.
#include "platform/physics/PhysicsTypes.h"

#include <cstdint>
#include <vector>

class btDispatcher;
class btPersistentManifold;

namespace tf {

class ContactTracker {
  public:
    /// Reads the manifolds left by a step and fills the event lists.
    void update(btDispatcher& dispatcher);
    /// Drops every pair of a collider that left the simulation, so coming back reports again.
    void forget(uint32_t colliderIndex);
    void clear();

    const std::vector<ContactEvent>& contacts() const { return contacts_; }
    const std::vector<ContactEvent>& triggers() const { return triggers_; }
    size_t touchingPairs() const { return touching_.size(); }

  private:
    struct Candidate {
        uint64_t key; // lower collider index << 32 | higher
        int order;    // manifold index, so ties sort the same every run
        const btPersistentManifold* manifold;
    };
    void report(const Candidate* first, const Candidate* last);

    std::vector<Candidate> candidates_;
    std::vector<uint64_t> touching_; // sorted pair keys of the last step
    std::vector<uint64_t> next_;
    std::vector<ContactEvent> contacts_;
    std::vector<ContactEvent> triggers_;
    // Point lists of past events, kept for new ones: a steady stream of contacts allocates
    // nothing once the lists have grown to the largest events seen.
    std::vector<std::vector<ContactPoint>> spare_;
};

} // namespace tf
