#pragma once
// Where the close-combat bodies of one world stand, filed once a frame in cells as wide as
// the widest personal space among them, so that each body finds the few others crowding it
// without visiting every one. Bodies of a world share one record (see MeleeAI::keepApart).
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

namespace tf {

class MeleeAI;
class World;

class MeleeSpacing {
public:
    /// The others of `self`'s world that may stand within its personal space, in the order
    /// the world lists them (the order a walk over all of them would meet them in). Positions
    /// are filed at the first call of a frame; anything that has moved more than a margin
    /// since may be missed, so callers measure the live positions of those returned.
    /// `slot` is the caller's own: where it was filed, kept between calls.
    void near(const MeleeAI& self, uint32_t& slot, std::vector<MeleeAI*>& out);

private:
    void file(World& w);
    bool filed(const MeleeAI& self, uint32_t& slot) const;

    struct Entry {
        uint64_t cell;
        uint32_t index;
        bool operator<(const Entry& o) const { return cell != o.cell ? cell < o.cell : index < o.index; }
    };
    int64_t frame_ = -1;
    float cellSize_ = 1.f;
    std::vector<ComponentId> ids_; // as the world lists them
    std::vector<vec2> at_;
    std::vector<Entry> cells_; // sorted by cell, then by index
    std::vector<MeleeAI*> all_;
    std::vector<uint32_t> found_;
};

} // namespace tf
