#include "platform/packages/melee_ai/MeleeSpacing.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/packages/melee_ai/MeleeAI.h"

#include <algorithm>
#include <cmath>

namespace tf {

namespace {

// Slack on the cells for bodies moved between the filing and the question (within a frame
// they stand still: the physics moves them between frames).
constexpr float kMargin = 1.f;

int32_t cellOf(float v, float size) {
    return int32_t(std::floor(std::clamp(v / size, -1e9f, 1e9f)));
}

// Cells in order of x, then z: a row's neighbouring cells are neighbours in the sorted list.
uint64_t key(int32_t x, int32_t z) {
    return (uint64_t(uint32_t(x) ^ 0x80000000u) << 32) | uint64_t(uint32_t(z) ^ 0x80000000u);
}

} // namespace

bool MeleeSpacing::filed(const MeleeAI& self, uint32_t& slot) const {
    if (frame_ != self.world().time().frameCount()) return false;
    if (slot < ids_.size() && ids_[slot] == self.id()) return true;
    auto it = std::find(ids_.begin(), ids_.end(), self.id());
    if (it == ids_.end()) return false;
    slot = uint32_t(it - ids_.begin());
    return true;
}

void MeleeSpacing::file(World& w) {
    frame_ = w.time().frameCount();
    w.findComponents(all_);
    ids_.clear();
    at_.clear();
    cells_.clear();
    float widest = 0.f;
    for (MeleeAI* m : all_) {
        const vec3 p = m->transform().position();
        ids_.push_back(m->id());
        at_.push_back(vec2(p.x, p.z));
        if (std::isfinite(m->personalSpace)) widest = std::max(widest, m->personalSpace);
    }
    cellSize_ = widest + kMargin;
    for (uint32_t i = 0; i < uint32_t(at_.size()); ++i)
        cells_.push_back({key(cellOf(at_[i].x, cellSize_), cellOf(at_[i].y, cellSize_)), i});
    std::sort(cells_.begin(), cells_.end());
}

void MeleeSpacing::near(const MeleeAI& self, uint32_t& slot, std::vector<MeleeAI*>& out) {
    World& w = self.world();
    // A body that joined since the filing (or a new frame) files everyone again.
    if (!filed(self, slot)) {
        file(w);
        filed(self, slot);
    }
    out.clear();
    found_.clear();
    const vec3 p = self.transform().position();
    const int32_t cx = cellOf(p.x, cellSize_), cz = cellOf(p.z, cellSize_);
    for (int32_t dx = -1; dx <= 1; ++dx) {
        const uint64_t first = key(cx + dx, cz - 1), last = key(cx + dx, cz + 1);
        auto it = std::lower_bound(cells_.begin(), cells_.end(), Entry{first, 0});
        for (; it != cells_.end() && it->cell <= last; ++it) found_.push_back(it->index);
    }
    std::sort(found_.begin(), found_.end());
    for (uint32_t i : found_) {
        auto* m = static_cast<MeleeAI*>(w.get(ids_[i]));
        // Those the world would still list: not switched out of play since the filing.
        if (m && m != &self && m->entity().activeInHierarchy() && !m->entity().isTemplate()) out.push_back(m);
    }
}

} // namespace tf
