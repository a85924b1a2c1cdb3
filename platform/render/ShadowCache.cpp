/*
 * Works out which parts of a kept shadow map must be drawn again by comparing this frame's casters
 * with the last frame's. The order is begin(), add() for each caster, then finish(), which answers
 * whether to redraw the whole map or leaves the changed rectangles in patches_. Casters gather in
 * next_, and finish() moves them to held_ for the next comparison. Nothing is drawn here.
 */
#include "platform/render/ShadowCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tf {
namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

bool overlap(const ShadowCache::Rect& a, const ShadowCache::Rect& b) {
    // Rectangles are half-open, so two that merely share an edge do not overlap.
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

ShadowCache::Rect bounds(const ShadowCache::Rect& a, const ShadowCache::Rect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

} // namespace

// Hashes the matrix bit for bit. A caster that moves therefore shows up as one key gone and
// another new, which marks both its old and its new place.
std::uint64_t ShadowCache::keyOf(MeshId mesh, const glm::mat4& model) {
    std::uint64_t h = mix(0x51ed27f3a1c0ffeeull, mesh);
    std::uint32_t words[16];
    std::memcpy(words, &model[0][0], sizeof words);
    for (std::uint32_t w : words)
        h = mix(h, w);
    return h;
}

void ShadowCache::begin(const glm::mat4& lightViewProj, int mapSize, bool stale) {
    lightViewProj_ = lightViewProj;
    // Staleness accumulates until finish() clears it, so a request made by clear() survives this
    // call.
    stale_ = stale_ || stale || mapSize != mapSize_;
    mapSize_ = mapSize;
    // Clip space per metre across the light (the same both ways in an orthographic box).
    const float perMetre = glm::length(glm::vec3(lightViewProj[0][0], lightViewProj[1][0], lightViewProj[2][0]));
    // Clip space is 2 wide, hence the half. A box 40 m across gives 0.05 per metre, and on a 2048
    // map 0.05 * 0.5 * 2048 = 51.2 texels.
    texelsPerMetre_ = perMetre * 0.5f * static_cast<float>(mapSize);
    next_.clear();
    patches_.clear();
}

void ShadowCache::add(std::uint64_t key, const glm::vec3& centre, float radius) {
    glm::vec4 clip = lightViewProj_ * glm::vec4(centre, 1.0f);
    const float half = 0.5f * static_cast<float>(mapSize_);
    const float x = (clip.x + 1.0f) * half, y = (clip.y + 1.0f) * half;
    // A texel more all round for the rasterizer's rounding.
    const float r = radius * texelsPerMetre_ + 1.0f;
    Rect rect{int(std::floor(x - r)), int(std::floor(y - r)), int(std::ceil(x + r)), int(std::ceil(y + r))};
    // A caster wholly outside the map is squeezed to an empty rectangle, which changed() later
    // drops.
    rect.x0 = std::clamp(rect.x0, 0, mapSize_);
    rect.y0 = std::clamp(rect.y0, 0, mapSize_);
    rect.x1 = std::clamp(rect.x1, 0, mapSize_);
    rect.y1 = std::clamp(rect.y1, 0, mapSize_);
    Entry& e = next_[key];
    // Casters with an equal key share the first rectangle; the count tells when one of several
    // identical ones comes or goes.
    if (e.count++ == 0) e.rect = rect;
}

void ShadowCache::changed(const Rect& r) {
    if (r.x1 > r.x0 && r.y1 > r.y0) patches_.push_back(r);
}

bool ShadowCache::finish() {
    bool whole = stale_;
    if (!whole) {
        for (const auto& [key, e] : next_) {
            auto it = held_.find(key);
            if (it == held_.end()) {
                changed(e.rect);
            } else if (it->second.count != e.count) {
                changed(e.rect);
                changed(it->second.rect);
            }
        }
        // Where a caster has vanished, its old shadow has to be wiped as well.
        for (const auto& [key, e] : held_)
            if (!next_.count(key)) changed(e.rect);
        merge();
        // After merge() no patches overlap, so the sum counts each texel once.
        long long area = 0;
        for (const Rect& r : patches_)
            area += r.area();
        whole = double(area) > double(kMostShare) * double(mapSize_) * double(mapSize_);
    }
    // Done for a whole redraw too, as the new map holds exactly these casters.
    held_.swap(next_);
    next_.clear();
    stale_ = false;
    if (whole) patches_.clear();
    return whole;
}

void ShadowCache::merge() {
    // Overlapping patches become one, so that no texel is drawn twice.
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < patches_.size(); ++i)
            for (size_t j = i + 1; j < patches_.size(); ++j)
                if (overlap(patches_[i], patches_[j])) {
                    patches_[i] = bounds(patches_[i], patches_[j]);
                    patches_.erase(patches_.begin() + long(j));
                    again = true;
                    // The grown patch may now reach ones already passed, so its scan restarts at i
                    // + 1, and the outer loop runs again for the earlier patches.
                    j = i;
                }
    }
    // Then the pair that grows least when joined, until few enough are left.
    while (int(patches_.size()) > kMostPatches) {
        size_t bi = 0, bj = 1;
        long long best = -1;
        for (size_t i = 0; i < patches_.size(); ++i)
            for (size_t j = i + 1; j < patches_.size(); ++j) {
                // Texels that joining would add. Two 10x10 patches with a gap of 10 between them
                // cost 300 - 200 = 100. Separate patches never give a negative value, so -1 can
                // mean that no pair has been chosen.
                long long grow = bounds(patches_[i], patches_[j]).area() - patches_[i].area() - patches_[j].area();
                if (best < 0 || grow < best) best = grow, bi = i, bj = j;
            }
        patches_[bi] = bounds(patches_[bi], patches_[bj]);
        patches_.erase(patches_.begin() + long(bj));
        // A joined patch may now overlap another.
        for (size_t j = 0; j < patches_.size(); ++j)
            if (j != bi && overlap(patches_[bi], patches_[j])) {
                patches_[bi] = bounds(patches_[bi], patches_[j]);
                patches_.erase(patches_.begin() + long(j));
                // Erasing an earlier element moves the joined patch down by one.
                if (j < bi) --bi;
                // Wraps to 0 at the loop's increment, so the larger patch is checked against all
                // the others again.
                j = size_t(-1);
            }
    }
}

void ShadowCache::clear() {
    held_.clear();
    next_.clear();
    patches_.clear();
    // With no casters held there is nothing to compare with, so the next finish() asks for a whole
    // redraw.
    stale_ = true;
}

} // namespace tf
