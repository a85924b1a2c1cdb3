#pragma once
// Delayed calls of a component's operation by name, and the running routines. Both count
// game time. Delayed calls keep firing while their entity is inactive and are dropped when
// it is destroyed; routines stop when their entity is deactivated or destroyed.
#include "platform/core/Arg.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

class World;

class Scheduler {
public:
    explicit Scheduler(World& world) : world_(world) {}

    void schedule(ComponentId target, std::string_view op, double due, Arg arg = {});
    void cancel(ComponentId target);
    void cancel(ComponentId target, std::string_view op);
    bool pending(ComponentId target) const;
    bool pending(ComponentId target, std::string_view op) const;
    size_t pendingCount() const { return calls_.size(); }

    void start(ComponentId owner, Routine routine);
    void stopRoutines(ComponentId owner);
    size_t routineCount() const;

    /// Runs the delayed calls due by game time `now` (those scheduled while running wait).
    void runDueCalls(double now);
    /// Resumes the routines whose wait is over.
    void runDueRoutines(double now, int64_t frame);
    void clear();

private:
    struct Call {
        ComponentId target;
        std::string op;
        Arg arg;
    };
    struct Running {
        ComponentId owner;
        Routine routine;
        bool stopped = false;
    };
    void resume(Running& r);
    void collectStopped();

    using Calls = std::map<std::pair<double, uint64_t>, Call>;
    /// Keeps a finished or cancelled call's node (and its name's memory) for the next schedule.
    void recycle(Calls::node_type node);

    World& world_;
    Calls calls_;
    std::vector<Calls::node_type> spareCalls_; // nodes of calls that ran or were cancelled
    uint64_t seq_ = 0;
    std::vector<std::unique_ptr<Running>> routines_;
    std::vector<std::unique_ptr<Running>> spare_; // stopped records, reused by start()
    int resuming_ = 0;
};

} // namespace tf
