#include "bot/SceneryMap.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tf {
namespace {

constexpr float kStepHeight = 0.45f; // what the robot steps over
constexpr float kHeadRoom = 2.8f;    // what it passes under
// The grid is centred on the world origin, so it covers -kHalf to kHalf on both axes.
constexpr float kHalf = SceneryMap::kSize * SceneryMap::kCell * 0.5f;
constexpr double kStill = 0.9; // s a solid must stand still to count as scenery

/// A solid's place, to the decimetre.
uint64_t placeKey(const SeenSolid& s) {
    // Hashes the six rounded bounds in a fixed order. A solid that moves enough to change a
    // rounded bound gets a new key, so its wait in look() starts afresh.
    uint64_t h = 1469598103934665603ull;
    for (float f : {s.min.x, s.min.y, s.min.z, s.max.x, s.max.y, s.max.z}) {
        h ^= uint64_t(int64_t(std::lround(f * 10.0f)));
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

SceneryMap::SceneryMap() {
    clear();
}

void SceneryMap::clear(vec2 centre) {
    centre_ = centre;
    ++revision_;
    blocked_.assign(size_t(kSize) * kSize, 0);
    top_.assign(size_t(kSize) * kSize, 0.0f);
    reaches_.clear();
    floors_.clear();
    firstSeen_.clear();
    marked_.clear();
}

bool SceneryMap::cellOf(vec2 p, int& x, int& z) const {
    x = int(std::floor((p.x - centre_.x + kHalf) / kCell));
    z = int(std::floor((p.y - centre_.y + kHalf) / kCell));
    return x >= 0 && z >= 0 && x < kSize && z < kSize;
}

vec2 SceneryMap::centreOf(int x, int z) const {
    return {(float(x) + 0.5f) * kCell - kHalf + centre_.x, (float(z) + 0.5f) * kCell - kHalf + centre_.y};
}

void SceneryMap::look(const std::vector<SeenSolid>& solids, double now) {
    std::vector<SeenSolid> still;
    for (const SeenSolid& s : solids) {
        uint64_t key = placeKey(s);
        // Already on the grid: drawing it again would change nothing.
        if (marked_.count(key)) continue;
        auto [it, added] = firstSeen_.try_emplace(key, now);
        // The first sighting only starts the clock, so a solid needs at least two looks to be
        // marked.
        if (added || now - it->second < kStill) continue;
        still.push_back(s);
        marked_.insert(key);
        firstSeen_.erase(it);
    }
    // Drops places first seen more than 8.6 s ago (4 * 0.9 + 5) and never marked, such as those a
    // moving thing left behind, so the table stays small.
    std::erase_if(firstSeen_, [&](const auto& e) { return now - e.second > 4 * kStill + 5; });
    add(still);
}

void SceneryMap::add(const std::vector<SeenSolid>& solids) {
    for (const SeenSolid& s : solids) {
        if (s.floor) {
            floors_.push_back(s);
            continue;
        }
        bool blocks = s.min.y < kHeadRoom && s.max.y > kStepHeight;
        if (blocks) ++revision_;
        float grow = blocks ? kClearance : kCell;
        int x0, z0, x1, z1;
        cellOf({s.min.x - grow, s.min.z - grow}, x0, z0);
        cellOf({s.max.x + grow, s.max.z + grow}, x1, z1);
        x0 = std::max(x0, 0), z0 = std::max(z0, 0), x1 = std::min(x1, kSize - 1), z1 = std::min(z1, kSize - 1);
        vec2 mid{(s.min.x + s.max.x) * 0.5f, (s.min.z + s.max.z) * 0.5f};
        vec2 half{(s.max.x - s.min.x) * 0.5f, (s.max.z - s.min.z) * 0.5f};
        const int w = x1 - x0 + 1;
        raised_.assign(size_t(std::max(w, 0)) * size_t(std::max(z1 - z0 + 1, 0)), 0);
        bool anyRaised = false;
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                vec2 c = centreOf(x, z);
                // How far outside the shape the cell lies (0 inside).
                float out;
                if (s.round) {
                    vec2 q{(c.x - mid.x) / std::max(half.x, 0.01f), (c.y - mid.y) / std::max(half.y, 0.01f)};
                    float r = std::sqrt(q.x * q.x + q.y * q.y);
                    out = r <= 1 ? 0.0f : (r - 1) * std::min(half.x, half.y);
                } else {
                    float ox = std::max({s.min.x - c.x, c.x - s.max.x, 0.0f});
                    float oz = std::max({s.min.z - c.y, c.y - s.max.z, 0.0f});
                    out = std::sqrt(ox * ox + oz * oz);
                }
                // Thin things (a mast) mark the cells they touch.
                if (out <= kCell * 0.75f && s.max.y > top_[index(x, z)]) {
                    top_[index(x, z)] = s.max.y;
                    raised_[size_t((z - z0) * w + (x - x0))] = 1;
                    anyRaised = true;
                }
                // 2 inside the shape, 1 in the clearance round it.
                if (blocks && out <= grow)
                    blocked_[index(x, z)] = std::max<uint8_t>(blocked_[index(x, z)], out <= 0 ? 2 : 1);
            }
        if (anyRaised) raiseReaches(x0, z0, x1, z1, s.max.y);
    }
}

bool SceneryMap::playArea(vec2 at, vec2& lo, vec2& hi) const {
    constexpr float kPlayable = 60; // m across at the least
    float smallest = 1e30f;
    for (const SeenSolid& f : floors_) {
        float w = f.max.x - f.min.x, d = f.max.z - f.min.z;
        if (w < kPlayable || d < kPlayable || w * d >= smallest) continue;
        if (at.x < f.min.x || at.x > f.max.x || at.y < f.min.z || at.y > f.max.z) continue;
        smallest = w * d;
        lo = {f.min.x, f.min.z};
        hi = {f.max.x, f.max.z};
    }
    return smallest < 1e30f;
}

void SceneryMap::keepWithin(vec2 lo, vec2 hi) {
    for (int z = 0; z < kSize; ++z)
        for (int x = 0; x < kSize; ++x) {
            vec2 c = centreOf(x, z);
            if (c.x < lo.x || c.y < lo.y || c.x > hi.x || c.y > hi.y) blocked_[index(x, z)] = 2;
        }
    ++revision_;
}

bool SceneryMap::blocked(vec2 p) const {
    int x, z;
    return cellOf(p, x, z) && blocked_[index(x, z)];
}

// Off the grid the answer is 0, the same as for bare ground.
float SceneryMap::top(vec2 p) const {
    int x, z;
    return cellOf(p, x, z) ? top_[index(x, z)] : 0.0f;
}

void SceneryMap::raiseReaches(int x0, int z0, int x1, int z1, float top) {
    // A kept square's highest rises to `top` where the square holds a raised cell: the raised
    // cells spread by the reach along their rows, then along the columns (counts over runs).
    const int w = x1 - x0 + 1, h = z1 - z0 + 1;
    for (Reach& kept : reaches_) {
        const int r = kept.cells;
        const int ax = std::max(x0 - r, 0), bx = std::min(x1 + r, kSize - 1);
        const int wide = bx - ax + 1;
        std::vector<int> row(size_t(w) + 1), across(size_t(wide) * size_t(h), 0);
        for (int z = 0; z < h; ++z) {
            for (int x = 0; x < w; ++x) row[size_t(x) + 1] = row[size_t(x)] + raised_[size_t(z * w + x)];
            for (int x = ax; x <= bx; ++x) {
                const int from = std::max(x - r, x0) - x0, to = std::min(x + r, x1) - x0;
                across[size_t(z * wide + (x - ax))] = from <= to && row[size_t(to) + 1] - row[size_t(from)] > 0;
            }
        }
        std::vector<int> column(size_t(h) + 1);
        for (int x = ax; x <= bx; ++x) {
            for (int z = 0; z < h; ++z) column[size_t(z) + 1] = column[size_t(z)] + across[size_t(z * wide + (x - ax))];
            for (int z = std::max(z0 - r, 0); z <= std::min(z1 + r, kSize - 1); ++z) {
                const int from = std::max(z - r, z0) - z0, to = std::min(z + r, z1) - z0;
                if (from <= to && column[size_t(to) + 1] - column[size_t(from)] > 0)
                    kept.top[index(x, z)] = std::max(kept.top[index(x, z)], top);
            }
        }
    }
}

namespace {

/// The highest of the 2r+1 values round each of `n` values `stride` apart, what lies beyond
/// the ends counting as 0 (no height is below it): the running highest from each block's start
/// and to each block's end, blocks 2r+1 long, meet in every window.
void highestRound(const float* in, size_t stride, int n, int r, float* out, std::vector<float>& from,
                  std::vector<float>& to) {
    const int k = 2 * r + 1, m = (n + 2 * r + k - 1) / k * k; // padded to whole blocks
    from.resize(size_t(m));
    to.resize(size_t(m));
    auto at = [&](int i) { return i >= r && i < r + n ? in[size_t(i - r) * stride] : 0.0f; };
    for (int i = 0; i < m; ++i) from[size_t(i)] = i % k ? std::max(from[size_t(i) - 1], at(i)) : at(i);
    for (int i = m - 1; i >= 0; --i) to[size_t(i)] = (i + 1) % k && i + 1 < m ? std::max(to[size_t(i) + 1], at(i)) : at(i);
    for (int x = 0; x < n; ++x) out[size_t(x) * stride] = std::max(to[size_t(x)], from[size_t(x + k - 1)]);
}

} // namespace

const std::vector<float>& SceneryMap::highestWithin(int cells) const {
    for (const Reach& r : reaches_)
        if (r.cells == cells) return r.top;
    // The square's highest is the highest of each row's stretch, then of the column's.
    std::vector<float> rows(top_.size(), 0.0f), square(top_.size(), 0.0f), from, to;
    for (int z = 0; z < kSize; ++z)
        highestRound(&top_[size_t(index(0, z))], 1, kSize, cells, &rows[size_t(index(0, z))], from, to);
    for (int x = 0; x < kSize; ++x)
        highestRound(&rows[size_t(x)], kSize, kSize, cells, &square[size_t(x)], from, to);
    reaches_.push_back({cells, std::move(square)});
    return reaches_.back().top;
}

float SceneryMap::highestAlong(vec2 a, vec2 b, float radius) const {
    float high = 0;
    vec2 d = b - a;
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    int steps = std::max(1, int(length / kCell));
    int r = int(std::ceil(radius / kCell));
    const std::vector<float>* square = r >= 0 && r <= kMostReach ? &highestWithin(r) : nullptr;
    for (int i = 0; i <= steps; ++i) {
        vec2 p = a + d * (float(i) / float(steps));
        int cx, cz;
        if (cellOf(p, cx, cz) && square) {
            high = std::max(high, (*square)[index(cx, cz)]);
            continue;
        }
        // Off the map (or farther than the kept squares reach): the cells round it that lie on
        // the map, one by one.
        for (int z = std::max(cz - r, 0); z <= std::min(cz + r, kSize - 1); ++z)
            for (int x = std::max(cx - r, 0); x <= std::min(cx + r, kSize - 1); ++x) high = std::max(high, top_[index(x, z)]);
    }
    return high;
}

// A line no longer than kClearance + kCell passes unchecked.
bool SceneryMap::clearLine(vec2 a, vec2 b) const {
    vec2 d = b - a;
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    int steps = std::max(1, int(length / (kCell * 0.5f)));
    // The first stretch is where the mover stands, which may be inside the clearance.
    for (int i = 1; i <= steps; ++i)
        if (float(i) / float(steps) * length > kClearance + kCell && blocked(a + d * (float(i) / float(steps))))
            return false;
    return true;
}

void SceneryMap::route(vec2 from, vec2 to, std::vector<vec2>& out) {
    out.clear();
    int sx, sz, gx, gz;
    if (!cellOf(from, sx, sz) || !cellOf(to, gx, gz) || clearLine(from, to)) {
        out.push_back(to);
        return;
    }
    // A* over the 8-neighbour grid; the start may lie in the clearance round a wall.
    const size_t n = size_t(kSize) * kSize;
    if (stamp_.size() != n) {
        cost_.assign(n, 0.0f);
        came_.assign(n, -1);
        stamp_.assign(n, 0);
    }
    if (++search_ == 0) { // the stamps wrapped round: start them afresh
        std::fill(stamp_.begin(), stamp_.end(), 0u);
        search_ = 1;
    }
    auto costOf = [&](int i) { return stamp_[size_t(i)] == search_ ? cost_[size_t(i)] : 1e30f; };
    auto reach = [&](int i, float c, int from) {
        stamp_[size_t(i)] = search_;
        cost_[size_t(i)] = c;
        came_[size_t(i)] = from;
    };
    using Item = std::pair<float, int>;
    auto later = std::greater<Item>();
    open_.clear();
    auto h = [&](int x, int z) {
        float dx = float(std::abs(x - gx)), dz = float(std::abs(z - gz));
        return (dx + dz) + (1.41421356f - 2.0f) * std::min(dx, dz);
    };
    int start = index(sx, sz), goal = index(gx, gz);
    reach(start, 0, -1);
    open_.push_back({h(sx, sz), start});
    int best = start;
    float bestH = h(sx, sz);
    int expanded = 0;
    while (!open_.empty() && expanded < 80000) {
        std::pop_heap(open_.begin(), open_.end(), later);
        auto [f, at] = open_.back();
        open_.pop_back();
        int x = at % kSize, z = at / kSize;
        if (f - h(x, z) > costOf(at) + 1e-3f) continue;
        ++expanded;
        if (at == goal) {
            best = at;
            break;
        }
        float hh = h(x, z);
        if (hh < bestH) bestH = hh, best = at;
        // A mover that stands in the clearance round a wall may step out of it; beyond that
        // the way keeps off what blocks it.
        const float here = cost_[size_t(at)]; // reached by this search: it came off the heap
        const bool escaping = blocked_[at] == 1 && here < kClearance + kCell;
        for (int dz = -1; dz <= 1; ++dz) {
            const int nz = z + dz;
            if (nz < 0 || nz >= kSize) continue;
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                if ((!dx && !dz) || nx < 0 || nx >= kSize) continue;
                const int next = index(nx, nz);
                const uint8_t there = blocked_[next];
                if (escaping ? there == 2 : there && next != goal) continue;
                if (!escaping && dx && dz && (blocked_[index(nx, z)] || blocked_[index(x, nz)])) continue;
                float c = here + (dx && dz ? 1.41421356f : 1.0f);
                if (c < costOf(next)) {
                    reach(next, c, at);
                    open_.push_back({c + h(nx, nz), next});
                    std::push_heap(open_.begin(), open_.end(), later);
                }
            }
        }
    }
    for (int at = best; at != -1 && at != start; at = came_[size_t(at)]) out.push_back(centreOf(at % kSize, at / kSize));
    std::reverse(out.begin(), out.end());
    if (best == goal && !out.empty()) out.back() = to;
    if (out.empty()) return;
    // Head for the farthest point of the route still in a straight line.
    size_t far = 0;
    for (size_t i = 0; i < out.size() && i < 40; ++i)
        if (clearLine(from, out[i])) far = i;
    out.erase(out.begin(), out.begin() + long(far));
}

} // namespace tf
