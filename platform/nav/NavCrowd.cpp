#include "platform/nav/NavCrowd.h"

#include "platform/core/Log.h"
#include "platform/nav/NavMeshData.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tf {

namespace {

// DetourCrowd slows agents asymptotically near the end; this close counts as there.
constexpr float kArriveTolerance = 0.05f;
constexpr int kMaxCorners = 256;
constexpr int kMaxCrowd = 4096;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Detour passes through these states both for a new request and for a replan of the current one;
// targetReplan tells the two apart, which is why callers test it as well.
bool waiting(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

vec3 toVec(const float* v) {
    return {v[0], v[1], v[2]};
}

// A value that is too low or not finite becomes the lower limit, so a NaN speed turns into 0.
// There is no upper limit.
float clampField(float value, float low, const char* name) {
    if (std::isfinite(value) && value >= low) return value;
    log::warning("NavCrowd: agent ", name, " ", value, " is out of range; using ", low);
    return low;
}

NavAgentParams sanitize(const NavAgentParams& in) {
    NavAgentParams p;
    p.speed = clampField(in.speed, 0.f, "speed");
    p.acceleration = clampField(in.acceleration, 0.f, "acceleration");
    p.angularSpeed = clampField(in.angularSpeed, 0.f, "angular speed");
    p.stoppingDistance = clampField(in.stoppingDistance, 0.f, "stopping distance");
    p.radius = clampField(in.radius, 0.01f, "radius");
    p.height = clampField(in.height, 0.01f, "height");
    p.avoidance = in.avoidance;
    if (in.avoidance > NavAvoidance::Fine) {
        log::warning("NavCrowd: agent avoidance ", int(in.avoidance), " is out of range; using normal");
        p.avoidance = NavAvoidance::Normal;
    }
    return p;
}

// Velocity sampling per avoidance level: divisions, rings and refinement depth of DetourCrowd's
// adaptive sampler (its own default is 7 x 2 x 5, far more than walkers need).
struct AvoidanceSampling {
    unsigned char divs, rings, depth;
};
constexpr AvoidanceSampling kSampling[] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}}; // Coarse, Normal, Fine

// Others are looked for this many radii around an agent. One with kCrowd others inside the
// shorter crowded range is in a crowd: it looks no further than that (its nearest are all
// inside, so the test gives the same answer from either range) and samples one level
// coarser, since the crowd leaves it little room to choose in. An agent then costs about the
// same however dense the crowd around it grows.
constexpr float kQueryRadii = 12.f;
constexpr float kCrowdedQueryRadii = 8.f;
constexpr int kCrowd = 5;
static_assert(kCrowd <= DT_CROWDAGENT_MAX_NEIGHBOURS);

// DetourCrowd files its agents in a grid of cells three times its largest agent radius wide
// and visits every cell that an agent's look for others covers. Cells about as wide as a
// vehicle's look (12 m) keep that to a few cells; which others are found stays the same. The
// same radius only widens how far from the mesh DetourCrowd looks when it places an agent,
// and ours are placed on the mesh already.
constexpr float kGridRadius = 4.f;

// Coarse, Normal and Fine map to 0, 1 and 2, so the table must keep the enumeration's order. Off
// would give -1 and is clamped to 0, which has no effect because its avoidance flag is left out.
int samplingIndex(NavAvoidance a) {
    return std::clamp(int(a) - 1, 0, int(std::size(kSampling)) - 1);
}

float wrapDegrees(float a) {
    a = std::fmod(a, 360.f);
    if (a < 0.f) a += 360.f;
    // Adding 360 to a tiny negative angle can round to exactly 360 in float; returning 0 then
    // keeps the result in [0, 360).
    return a >= 360.f ? 0.f : a;
}

} // namespace

struct NavCrowd::Impl {
    struct Slot {
        uint32_t gen = 0;
        bool alive = false;
        NavAgentParams params;
        bool stopped = false;
        bool braking = false;       // inside the stopping distance: held at zero speed
        bool targetOffMesh = false; // the destination was moved onto the mesh
        bool idle = false;          // no path, stopped or at its end: avoidance is off
        bool crowded = false;       // a full list of neighbours close by
        vec3 destination{0.f};
        NavPathStatus previousStatus = NavPathStatus::Invalid;
    };

    NavMesh mesh;
    // Borrowed from mesh, which must stay in place for as long as the crowd is used.
    NavMeshData* data = nullptr;
    dtCrowd* crowd = nullptr;
    std::vector<Slot> slots;
    int count = 0;

    // The destructor body runs before the members are destroyed, so the crowd goes while the
    // navigation mesh it points into still exists.
    ~Impl() { dtFreeCrowd(crowd); }

    // The generation check turns away a handle whose slot has since been given to another agent.
    // The pointer returned stays valid because slots is sized once, in the constructor.
    Slot* find(NavAgentId id) {
        if (!crowd || id.index >= slots.size()) return nullptr;
        Slot& s = slots[id.index];
        return s.alive && s.gen == id.gen ? &s : nullptr;
    }
    const Slot* find(NavAgentId id) const { return const_cast<Impl*>(this)->find(id); }
    // Does no checking of its own: call it only after find has accepted the handle.
    const dtCrowdAgent& agent(NavAgentId id) const { return *crowd->getAgent(int(id.index)); }

    dtCrowdAgentParams detourParams(const Slot& s) const {
        dtCrowdAgentParams p{};
        p.radius = s.params.radius;
        p.height = s.params.height;
        p.maxAcceleration = s.params.acceleration;
        // Zero top speed holds the agent in place without touching its corridor, so it can set off
        // again along the same path.
        p.maxSpeed = s.stopped || s.braking ? 0.f : s.params.speed;
        // A radius of 0.5 m looks 6 m around, or 4 m when crowded.
        p.collisionQueryRange = s.params.radius * (s.crowded ? kCrowdedQueryRadii : kQueryRadii);
        p.pathOptimizationRange = s.params.radius * 30.f;
        p.separationWeight = 2.f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_SEPARATION;
        if (s.params.avoidance != NavAvoidance::Off && !s.idle && !s.stopped && !s.braking)
            p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        // A crowded Fine agent goes from index 2 to 1, while a crowded Coarse one would reach -1
        // and stays at 0.
        p.obstacleAvoidanceType =
            (unsigned char)std::max(samplingIndex(s.params.avoidance) - int(s.crowded), 0);
        p.queryFilterType = 0;
        return p;
    }
    // Detour works from its own copy of the parameters, so a change to any slot field that
    // detourParams reads takes effect only after this call.
    void apply(uint32_t index) {
        dtCrowdAgentParams p = detourParams(slots[index]);
        crowd->updateAgentParameters(int(index), &p);
    }

    /// Nearest polygon inside the mesh's search box; 0 when none.
    dtPolyRef snap(const vec3& position, float* out) const {
        const vec3 ext = mesh.searchExtents();
        dtPolyRef ref = 0;
        // Non-finite coordinates count as having no mesh nearby and never reach the query.
        if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return 0;
        if (dtStatusFailed(data->query()->findNearestPoly(&position.x, &ext.x, &data->filter(), &ref, out)))
            return 0;
        return ref;
    }

    /// Nothing to steer round others for: no path to follow, nobody near, or on the last stretch of it,
    /// where the agent slows down onto its end (coarse sampling would only jitter there; the
    /// others still steer round it).
    static bool idle(const dtCrowdAgent& ag) {
        // During a replan the old path is still being followed, so the agent keeps avoiding; with
        // a new request pending or no target it counts as idle.
        if (ag.targetState != DT_CROWDAGENT_TARGET_VALID) return !hasPath(ag);
        // Alone, the path itself keeps it off the walls: there is nobody to steer round.
        if (ag.ncorners == 0 || ag.nneis == 0) return true;
        // Corners are packed as three floats each. The last one listed is the end of the path only
        // if it carries the END flag, as Detour looks just a few corners ahead.
        const float* last = &ag.cornerVerts[(ag.ncorners - 1) * 3];
        // A radius of 0.5 m makes the last stretch 1 m long; the tolerance takes over for radii
        // under 0.025 m.
        const float near = std::max(2.f * ag.params.radius, kArriveTolerance);
        return (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) &&
               dtVdist2DSqr(ag.npos, last) <= near * near;
    }

    /// At least kCrowd neighbours inside the crowded range.
    static bool crowded(const dtCrowdAgent& ag) {
        // If the fifth nearest neighbour is within range, the four before it are too, so one
        // comparison settles it.
        if (ag.nneis < kCrowd) return false;
        const float range = ag.params.radius * kCrowdedQueryRadii;
        return ag.neis[kCrowd - 1].dist <= range * range; // squared distances, nearest first
    }

    static bool hasPath(const dtCrowdAgent& ag) {
        return ag.targetState == DT_CROWDAGENT_TARGET_VALID || (waiting(ag.targetState) && ag.targetReplan);
    }

    // Measures along the corridor to its own end, not to the requested destination, so a partial
    // path can count down to zero as well.
    float remaining(const dtCrowdAgent& ag) const {
        const dtPathCorridor& c = ag.corridor;
        if (!hasPath(ag) || c.getPathCount() == 0) return kInfinity;
        float pts[kMaxCorners * 3];
        int n = 0;
        dtStatus status = data->query()->findStraightPath(
            c.getPos(), c.getTarget(), c.getPath(), c.getPathCount(), pts, nullptr, nullptr, &n, kMaxCorners);
        // Without a usable corner list the straight line stands in, which can be shorter than the
        // real path.
        if (dtStatusFailed(status) || n == 0) return dtVdist(c.getPos(), c.getTarget());
        float d = 0.f;
        const float* prev = c.getPos();
        for (int i = 0; i < n; ++i) {
            d += dtVdist(prev, &pts[3 * i]);
            prev = &pts[3 * i];
        }
        // A path longer than the corner buffer: the rest is at least the straight line.
        if (dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) d += dtVdist(prev, c.getTarget());
        return d;
    }

    // The order of the tests matters: a failed target is Invalid at once, and a pending request
    // reports the status saved by setDestination. Only then is the corridor judged, as Partial
    // when it ends on a polygon other than the target's or when the target itself had to be moved.
    NavPathStatus status(const dtCrowdAgent& ag, const Slot& s) const {
        if (ag.targetState == DT_CROWDAGENT_TARGET_FAILED) return NavPathStatus::Invalid;
        if (!hasPath(ag)) return s.previousStatus;
        if (ag.corridor.getPathCount() == 0) return NavPathStatus::Invalid;
        return ag.corridor.getLastPoly() != ag.targetRef || s.targetOffMesh ? NavPathStatus::Partial
                                                                            : NavPathStatus::Complete;
    }
};

NavCrowd::NavCrowd(NavMesh mesh, int maxAgents) : impl_(std::make_unique<Impl>()) {
    impl_->mesh = std::move(mesh);
    if (!impl_->mesh.valid()) {
        log::warning("NavCrowd: created without a navigation mesh; agents cannot be added");
        return;
    }
    impl_->data = impl_->mesh.data_.get();
    int capacity = std::clamp(maxAgents, 1, kMaxCrowd);
    const float maxRadius = std::max(impl_->mesh.settings().agentRadius * 2.f, kGridRadius);
    impl_->crowd = dtAllocCrowd();
    if (!impl_->crowd || !impl_->crowd->init(capacity, maxRadius, impl_->data->mesh())) {
        log::error("NavCrowd: could not set up a crowd of ", capacity, " agents");
        dtFreeCrowd(impl_->crowd);
        impl_->crowd = nullptr;
        return;
    }
    for (int i = 0; i < int(std::size(kSampling)); ++i) {
        dtObstacleAvoidanceParams p = *impl_->crowd->getObstacleAvoidanceParams(i);
        p.adaptiveDivs = kSampling[i].divs;
        p.adaptiveRings = kSampling[i].rings;
        p.adaptiveDepth = kSampling[i].depth;
        impl_->crowd->setObstacleAvoidanceParams(i, &p);
    }
    impl_->slots.resize(size_t(capacity));
}

NavCrowd::~NavCrowd() = default;

bool NavCrowd::valid() const {
    return impl_->crowd != nullptr;
}
const NavMesh& NavCrowd::mesh() const {
    return impl_->mesh;
}
int NavCrowd::agentCount() const {
    return impl_->count;
}
bool NavCrowd::contains(NavAgentId id) const {
    return impl_->find(id) != nullptr;
}

NavAgentId NavCrowd::add(const vec3& position, const NavAgentParams& params) {
    if (!impl_->crowd) {
        log::warning("NavCrowd: cannot add an agent: the crowd has no navigation mesh");
        return {};
    }
    float p[3];
    if (!impl_->snap(position, p)) {
        log::warning("NavCrowd: cannot add an agent at (", position.x, ", ", position.y, ", ", position.z,
                     "): no navigation mesh near it");
        return {};
    }
    // Built apart from the slot because Detour needs the parameters before it can say which index
    // the agent gets.
    Impl::Slot fresh;
    fresh.params = sanitize(params);
    dtCrowdAgentParams dp = impl_->detourParams(fresh);
    int index = impl_->crowd->addAgent(p, &dp);
    if (index < 0) {
        log::warning("NavCrowd: cannot add an agent: the crowd is full (", impl_->slots.size(), " agents)");
        return {};
    }
    Impl::Slot& s = impl_->slots[size_t(index)];
    // Generations start at 1 and skip 0 on wrap-around, because 0 marks a null handle.
    fresh.gen = s.gen + 1 == 0 ? 1 : s.gen + 1;
    fresh.alive = true;
    fresh.destination = toVec(p);
    // Overwrites the whole slot, so no flag of its former occupant survives.
    s = fresh;
    ++impl_->count;
    return {uint32_t(index), s.gen};
}

bool NavCrowd::remove(NavAgentId id) {
    Impl::Slot* s = impl_->find(id);
    if (!s) return false;
    impl_->crowd->removeAgent(int(id.index));
    // The generation stays in the slot, so the next add raises it and old handles keep failing.
    s->alive = false;
    --impl_->count;
    return true;
}

NavAgentParams NavCrowd::params(NavAgentId id) const {
    const Impl::Slot* s = impl_->find(id);
    return s ? s->params : NavAgentParams{};
}

bool NavCrowd::setParams(NavAgentId id, const NavAgentParams& params) {
    Impl::Slot* s = impl_->find(id);
    if (!s) return false;
    // The stopped flag lives outside the parameters, so a stopped agent stays stopped whatever
    // speed is set.
    s->params = sanitize(params);
    impl_->apply(id.index);
    return true;
}

bool NavCrowd::setDestination(NavAgentId id, const vec3& target) {
    Impl::Slot* s = impl_->find(id);
    if (!s) return false;
    // Read before the request below changes the target state. If a request is already pending this
    // returns the status saved earlier, so several requests in a row still report the last path
    // followed.
    NavPathStatus before = impl_->status(impl_->agent(id), *s);
    s->destination = target;
    // An agent held at the old target has zero top speed; clearing this before apply lets it leave
    // for the new one.
    s->braking = false;
    impl_->apply(id.index);
    float p[3];
    dtPolyRef ref = impl_->snap(target, p);
    if (!ref) {
        impl_->crowd->resetMoveTarget(int(id.index));
        s->previousStatus = NavPathStatus::Invalid;
        s->targetOffMesh = false;
        return false;
    }
    s->previousStatus = before;
    s->targetOffMesh = !impl_->mesh.isSamePlace(target, toVec(p));
    // The stopped flag is left alone, so a stopped agent gets its path planned but waits for
    // resume().
    return impl_->crowd->requestMoveTarget(int(id.index), ref, p);
}

vec3 NavCrowd::destination(NavAgentId id) const {
    const Impl::Slot* s = impl_->find(id);
    return s ? s->destination : vec3(0.f);
}

void NavCrowd::stop(NavAgentId id) {
    Impl::Slot* s = impl_->find(id);
    if (!s) return;
    s->stopped = true;
    impl_->apply(id.index);
    dtCrowdAgent* ag = impl_->crowd->getEditableAgent(int(id.index));
    // Zero top speed alone would let the agent slow down at its acceleration; clearing the
    // velocities halts it at once.
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    ag->desiredSpeed = 0.f;
}

void NavCrowd::resume(NavAgentId id) {
    Impl::Slot* s = impl_->find(id);
    if (!s || !s->stopped) return;
    s->stopped = false;
    impl_->apply(id.index);
}

bool NavCrowd::isStopped(NavAgentId id) const {
    const Impl::Slot* s = impl_->find(id);
    return s && s->stopped;
}

void NavCrowd::resetPath(NavAgentId id) {
    Impl::Slot* s = impl_->find(id);
    if (!s) return;
    impl_->crowd->resetMoveTarget(int(id.index));
    s->previousStatus = NavPathStatus::Invalid;
    s->targetOffMesh = false;
    s->braking = false;
    // Must follow the change to braking, or Detour would keep the zero speed of an agent held near
    // its old target.
    impl_->apply(id.index);
}

bool NavCrowd::warp(NavAgentId id, const vec3& position) {
    Impl::Slot* s = impl_->find(id);
    if (!s) return false;
    float p[3];
    dtPolyRef ref = impl_->snap(position, p);
    if (!ref) {
        log::warning("NavCrowd: cannot warp an agent to (", position.x, ", ", position.y, ", ", position.z,
                     "): no navigation mesh near it");
        return false;
    }
    // DetourCrowd has no teleport; this is what adding the agent afresh sets, in place, so the
    // agent keeps its slot and handle.
    dtCrowdAgent* ag = impl_->crowd->getEditableAgent(int(id.index));
    // The corridor shrinks to the one polygon under the new position, as the old one starts
    // somewhere else.
    ag->corridor.reset(ref, p);
    ag->boundary.reset();
    ag->partial = false;
    ag->topologyOptTime = 0.f;
    ag->targetReplanTime = 0.f;
    // Neighbours and corners belong to the old place, and the next update reads them for idle and
    // crowded before Detour refreshes them.
    ag->nneis = 0;
    ag->ncorners = 0;
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->vel, 0, 0, 0);
    dtVcopy(ag->npos, p);
    ag->desiredSpeed = 0.f;
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    impl_->crowd->resetMoveTarget(int(id.index));
    s->previousStatus = NavPathStatus::Invalid;
    s->targetOffMesh = false;
    s->braking = false;
    // The stopped flag and the stored destination both survive a warp; only the path and braking
    // are dropped.
    impl_->apply(id.index);
    return true;
}

bool NavCrowd::pathPending(NavAgentId id) const {
    if (!impl_->find(id)) return false;
    const dtCrowdAgent& ag = impl_->agent(id);
    return waiting(ag.targetState) && !ag.targetReplan;
}

bool NavCrowd::pathStale(NavAgentId id) const {
    if (!impl_->find(id)) return false;
    const dtCrowdAgent& ag = impl_->agent(id);
    return waiting(ag.targetState) && ag.targetReplan;
}

bool NavCrowd::hasPath(NavAgentId id) const {
    return impl_->find(id) && Impl::hasPath(impl_->agent(id));
}

NavPathStatus NavCrowd::pathStatus(NavAgentId id) const {
    const Impl::Slot* s = impl_->find(id);
    return s ? impl_->status(impl_->agent(id), *s) : NavPathStatus::Invalid;
}

float NavCrowd::remainingDistance(NavAgentId id) const {
    // An unknown handle reads as infinitely far, the same as an agent without a path.
    return impl_->find(id) ? impl_->remaining(impl_->agent(id)) : kInfinity;
}

bool NavCrowd::arrived(NavAgentId id) const {
    const Impl::Slot* s = impl_->find(id);
    if (!s) return false;
    const dtCrowdAgent& ag = impl_->agent(id);
    if (!Impl::hasPath(ag)) return false;
    // With a stopping distance of 0 the tolerance decides, so 0.04 m from the end counts as
    // arrived; with 2 m, 1.9 m does.
    return impl_->remaining(ag) <= std::max(s->params.stoppingDistance, kArriveTolerance);
}

vec3 NavCrowd::position(NavAgentId id) const {
    return impl_->find(id) ? toVec(impl_->agent(id).npos) : vec3(0);
}
vec3 NavCrowd::velocity(NavAgentId id) const {
    return impl_->find(id) ? toVec(impl_->agent(id).vel) : vec3(0);
}
vec3 NavCrowd::desiredVelocity(NavAgentId id) const {
    return impl_->find(id) ? toVec(impl_->agent(id).dvel) : vec3(0);
}

float NavCrowd::turnHeading(NavAgentId id, float currentYawDegrees, float dt) const {
    const Impl::Slot* s = impl_->find(id);
    if (!s) return wrapDegrees(std::isfinite(currentYawDegrees) ? currentYawDegrees : 0.f);
    return turnHeading(currentYawDegrees, velocity(id), s->params.angularSpeed, dt);
}

float NavCrowd::turnHeading(float currentYawDegrees, const vec3& velocity, float angularSpeedDegrees,
                            float dt) {
    float current = std::isfinite(currentYawDegrees) ? currentYawDegrees : 0.f;
    float h2 = velocity.x * velocity.x + velocity.z * velocity.z;
    // Below about 0.0001 m/s the direction is meaningless. The negated test also catches a NaN
    // velocity, which would fail a plain "less than" check.
    if (!(h2 > 1e-8f)) return wrapDegrees(current);
    // With x first, a velocity along +z gives 0 and one along +x gives 90.
    float target = glm::degrees(std::atan2(velocity.x, velocity.z));
    // Brings the difference into [-180, 180] so the turn takes the shorter way: from 350 to 10 it
    // is 20, not -340.
    float delta = std::remainder(target - current, 360.f);
    float step = angularSpeedDegrees * dt;
    if (!std::isfinite(step) || step < 0.f) step = 0.f;
    // Landing on the target when it is within one step prevents swinging back and forth across it.
    if (std::abs(delta) <= step) return wrapDegrees(target);
    // At 120 degrees/s and 0.1 s the step is 12, so 350 turning toward 10 gives 362, wrapped to 2.
    return wrapDegrees(current + std::copysign(step, delta));
}

void NavCrowd::update(float dt) {
    if (!impl_->crowd || !std::isfinite(dt) || dt <= 0.f) return;
    // DetourCrowd only slows down right at the end; braking earlier is ours to do.
    for (uint32_t i = 0; i < impl_->slots.size(); ++i) {
        Impl::Slot& s = impl_->slots[i];
        if (!s.alive) continue;
        const dtCrowdAgent& ag = *impl_->crowd->getAgent(int(i));
        bool brake = false;
        // A stopping distance of 0 never brakes here and leaves the slowdown to Detour.
        if (s.params.stoppingDistance > 0.f) {
            // The straight line is a lower bound; the full path is measured only when near.
            if (Impl::hasPath(ag) && dtVdist(ag.npos, ag.corridor.getTarget()) <= s.params.stoppingDistance)
                brake = impl_->remaining(ag) <= s.params.stoppingDistance;
        }
        const bool idle = Impl::idle(ag), crowded = Impl::crowded(ag);
        // Parameters are pushed only when a flag flips. Braking is also released here, for
        // instance when a replan makes the path longer again.
        if (brake != s.braking || idle != s.idle || crowded != s.crowded) {
            s.braking = brake;
            s.idle = idle;
            s.crowded = crowded;
            impl_->apply(i);
        }
    }
    // Comes last so that this step already runs with the new flags.
    impl_->crowd->update(dt, nullptr);
}

} // namespace tf
