#pragma once
// The bot's picture of the ground, built from the scenery it has seen: which spots are
// blocked for something moving on the ground, how tall the scenery stands there, and routes
// round what blocks the way (a grid search over what it has seen so far; what it has not seen
// yet is taken as open ground).
#include "platform/packages/observation/PlayerView.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tf {

class SceneryMap {
  public:
    static constexpr float kCell = 1.0f;     // metres per cell
    static constexpr int kSize = 360;        // cells along x and z, centred on where it was cleared
    static constexpr float kClearance = 1.4f; // how far the way keeps off what blocks it

    SceneryMap();
    /// Forgets everything seen; the map then covers the square round `centre` (a level's
    /// start: each district of the world fits in one map).
    void clear(vec2 centre = vec2(0.0f));
    /// Marks what these solids block (only what stands on the ground blocks the way) and
    /// how tall they stand.
    void add(const std::vector<SeenSolid>& solids);
    /// The same for what is seen now (at `now`, in seconds): a solid counts as scenery once it
    /// has been seen standing in the same place a while (what flies past, a round or a missile,
    /// never does).
    void look(const std::vector<SeenSolid>& solids, double now);
    /// Counts the changes to what blocks the way: a route found at one revision holds until
    /// the next.
    uint64_t revision() const { return revision_; }
    /// A cell (or a spot) that something on the ground cannot pass through.
    bool blocked(vec2 p) const;
    /// How high the scenery reaches at a spot (0 over open ground).
    float top(vec2 p) const;
    /// The highest scenery within `radius` of the segment from `a` to `b`.
    float highestAlong(vec2 a, vec2 b, float radius) const;
    /// Whether the straight way from `a` to `b` is open.
    bool clearLine(vec2 a, vec2 b) const;
    /// The play area round `at`: the smallest floor seen that holds it and is wide enough to
    /// play on (a district's ground rather than the outskirts beyond it); false before any.
    bool playArea(vec2 at, vec2& lo, vec2& hi) const;
    /// Keeps every way inside the box [lo, hi] (the play area): what lies beyond it blocks.
    void keepWithin(vec2 lo, vec2 hi);
    /// A route from `from` towards `to` (the nearest reachable spot when `to` is blocked), as
    /// points to head for in turn, into `out`; empty when none was found. The first point is
    /// the farthest one that can be reached in a straight line. The search keeps its memory
    /// from call to call.
    void route(vec2 from, vec2 to, std::vector<vec2>& out);
    std::vector<vec2> route(vec2 from, vec2 to) {
        std::vector<vec2> out;
        route(from, to, out);
        return out;
    }

  private:
    int index(int x, int z) const { return z * kSize + x; }
    bool cellOf(vec2 p, int& x, int& z) const;
    vec2 centreOf(int x, int z) const;
    vec2 centre_{0.0f};
    uint64_t revision_ = 0;
    std::vector<uint8_t> blocked_; // 2 where a solid stands, 1 in the kClearance round it
    std::vector<float> top_;
    /// The highest scenery within `cells` of each cell (the square round it, cut at the map's
    /// edge), for each reach asked of highestAlong: made on the first ask, kept up to date
    /// as solids are added.
    struct Reach {
        int cells;
        std::vector<float> top;
    };
    static constexpr int kMostReach = 16; // cells; farther reaches look cell by cell
    mutable std::vector<Reach> reaches_;
    const std::vector<float>& highestWithin(int cells) const;
    /// Raises the kept squares over the cells of [x0, x1] x [z0, z1] marked in raised_.
    void raiseReaches(int x0, int z0, int x1, int z1, float top);
    std::vector<uint8_t> raised_; // the cells one solid raised, over its box
    std::vector<SeenSolid> floors_;
    std::unordered_map<uint64_t, double> firstSeen_; // solids seen once, by their place
    std::unordered_set<uint64_t> marked_;
    // The route search's memory: a cell's cost and where it was reached from count only when
    // its stamp is the search's own.
    std::vector<float> cost_;
    std::vector<int> came_;
    std::vector<uint32_t> stamp_;
    uint32_t search_ = 0;
    std::vector<std::pair<float, int>> open_; // a heap, nearest first
};

} // namespace tf
