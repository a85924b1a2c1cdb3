#pragma once
// The air-defence range's running commentary in the log: each attacking missile launched and
// destroyed, each gun turning onto a new target, and every few seconds a tally. Headless runs
// of the ranges show what happened in the sky through it.
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <unordered_map>

namespace tf {

class RangeReport : public Component {
  public:
    float TallyInterval = 5; // seconds of game time between tallies
    EntityRef Base;          // what the missiles attack; distances are measured from it

    int launched() const { return launched_; }
    int destroyed() const { return destroyed_; }

    void update() override;
    void onDestroy() override;

  private:
    void tally();
    struct Seen {
        vec3 position{0};
        double since = 0;
        bool present = false;
    };
    std::unordered_map<uint64_t, Seen> missiles_; // by component id
    std::unordered_map<uint64_t, uint64_t> gunTargets_;
    int launched_ = 0, destroyed_ = 0;
    double nextTally_ = 0;
};

} // namespace tf
