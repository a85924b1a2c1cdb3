#pragma once
// A sandbox walker: sends the NavMeshAgent on its entity from one waypoint entity to the next,
// round and round, and tells the scene's SandboxReport each time it gets to one.
//
// Content fields: "waypoints" (entity references, visited in order), "arriveDistance"
// (metres, measured on the ground plane), "report" (optional; else the first report found).
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/packages/sandbox/SandboxReport.h"

#include <vector>

namespace tf {

class NavMeshAgent;

class SandboxWalker : public Component {
  public:
    std::vector<EntityRef> waypoints;
    float arriveDistance = 0.75f;
    Ref<SandboxReport> report;

    int arrivals() const { return arrivals_; }
    /// The waypoint it is heading for (-1 before it starts).
    int target() const { return target_; }

    void start() override;
    void update() override;

  private:
    /// Heads for waypoint `index`; a refused destination is tried again a little later.
    void headFor(int index);

    int target_ = -1;
    int arrivals_ = 0;
    double retryAt_ = -1;
};

} // namespace tf
