#include "platform/packages/sandbox/SandboxWalker.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"

namespace tf {

TF_COMPONENT(SandboxWalker, Component) {
    t.field("waypoints", &SandboxWalker::waypoints)
        .field("arriveDistance", &SandboxWalker::arriveDistance)
        .field("report", &SandboxWalker::report);
}

namespace {
// A destination the mesh refused (the walker not on it yet, a waypoint off it) is asked again
// after this long, so a walker never spins on a bad one every frame.
constexpr double kRetrySeconds = 1.0;
} // namespace

void SandboxWalker::start() {
    if (!report) report = world().findComponent<SandboxReport>();
    if (waypoints.empty())
        log::warning("sandbox walker ", entity().path(), " has no waypoints");
    else
        headFor(0);
}

void SandboxWalker::headFor(int index) {
    target_ = index;
    Entity* point = waypoints[size_t(index)].get();
    auto* agent = getComponent<NavMeshAgent>();
    if (!point || !agent || !agent->setDestination(point->transform().position()))
        retryAt_ = world().time().time() + kRetrySeconds;
    else
        retryAt_ = -1;
}

void SandboxWalker::update() {
    if (target_ < 0 || waypoints.empty()) return;
    auto* agent = getComponent<NavMeshAgent>();
    if (!agent || !agent->isActiveAndEnabled()) return;
    if (retryAt_ >= 0) {
        if (world().time().time() >= retryAt_) headFor(target_);
        return;
    }
    Entity* point = waypoints[size_t(target_)].get();
    if (!point) {
        headFor((target_ + 1) % int(waypoints.size()));
        return;
    }
    vec3 gap = point->transform().position() - agent->nextPosition();
    gap.y = 0;
    if (glm::length(gap) > arriveDistance) return;
    ++arrivals_;
    if (SandboxReport* r = report.get()) r->agentArrived();
    headFor((target_ + 1) % int(waypoints.size()));
}

} // namespace tf
