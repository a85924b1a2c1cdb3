#pragma once
// Agents steered over a NavMesh by DetourCrowd: path following, local avoidance and the
// path state a navigation component reports. Agents are named by handles (slot index plus
// generation), so a handle to a removed agent reads as gone. Deterministic: the same calls
// in the same order give the same positions.
#include "platform/core/Math.h"
#include "platform/nav/NavMesh.h"

#include <compare>
#include <cstdint>
#include <memory>

namespace tf {

struct NavAgentId {
    uint32_t index = 0;
    uint32_t gen = 0; // 0 never names a live agent
    explicit operator bool() const { return gen != 0; }
    auto operator<=>(const NavAgentId&) const = default;
};

/// How finely an agent looks for a way round the others: more precise avoidance samples more
/// candidate velocities each step and costs more. Agents with no path, stopped or at the end
/// of their path do not avoid at all (they hold still and the others go round them). An agent
/// in a crowd (five others within eight times its radius) samples one level coarser and looks
/// for others only that far, so a dense crowd costs about as much per agent as a sparse one.
enum class NavAvoidance : uint8_t {
    Off,    // walks straight through the others (only pushed apart)
    Coarse, // cheap: crowds of walkers far from the player
    Normal, // walkers and vehicles
    Fine,   // few agents that must weave through tight groups
};

struct NavAgentParams {
    float speed = 3.5f;           // top speed, m/s
    float acceleration = 8.f;     // m/s², also the braking rate
    float angularSpeed = 120.f;   // degrees/s the owner may turn toward the velocity
    float stoppingDistance = 0.f; // brake and count as arrived this far from the end
    float radius = 0.5f;
    float height = 2.f;
    NavAvoidance avoidance = NavAvoidance::Normal;
};

class NavCrowd {
  public:
    /// A crowd of at most `maxAgents` on `mesh` (which it keeps alive). An empty mesh gives a
    /// crowd that refuses every agent.
    explicit NavCrowd(NavMesh mesh, int maxAgents = 128);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    bool valid() const;
    const NavMesh& mesh() const;

    /// Places an agent at the mesh point nearest `position`. A null handle (and a log line)
    /// when there is no mesh near it or the crowd is full.
    NavAgentId add(const vec3& position, const NavAgentParams& params = {});
    bool remove(NavAgentId id);
    bool contains(NavAgentId id) const;
    int agentCount() const;

    NavAgentParams params(NavAgentId id) const;
    bool setParams(NavAgentId id, const NavAgentParams& params);

    /// Asks for a path to `target`. False when no mesh is near it: the agent then drops its
    /// path and reports Invalid. A target off the mesh is replaced by the nearest mesh point
    /// and the path reports Partial.
    bool setDestination(NavAgentId id, const vec3& target);
    /// The target last asked for (as given).
    vec3 destination(NavAgentId id) const;
    /// Halts the agent at once and keeps its path; resume() follows it again.
    void stop(NavAgentId id);
    void resume(NavAgentId id);
    bool isStopped(NavAgentId id) const;
    /// Drops the path; the agent brakes to a halt.
    void resetPath(NavAgentId id);
    /// Moves the agent to the mesh point nearest `position`, at rest and without a path.
    /// False (agent untouched) when no mesh is near.
    bool warp(NavAgentId id, const vec3& position);

    /// A destination was set and the crowd has not planned it yet.
    bool pathPending(NavAgentId id) const;
    /// The path is being replanned because the one followed stopped leading to the target.
    bool pathStale(NavAgentId id) const;
    /// Following a planned path (a stale one included; not while a new request is pending).
    bool hasPath(NavAgentId id) const;
    /// Of the path followed; while a new one is pending, of the previous one. Invalid when
    /// there is none.
    NavPathStatus pathStatus(NavAgentId id) const;
    /// Along the path to its end; infinity while pending or without a path.
    float remainingDistance(NavAgentId id) const;
    /// Has a planned path and is within the stopping distance (or a few centimetres) of its end.
    bool arrived(NavAgentId id) const;
    vec3 position(NavAgentId id) const;
    vec3 velocity(NavAgentId id) const;
    vec3 desiredVelocity(NavAgentId id) const;

    /// The owner's new yaw (degrees about +y, 0 facing +z) after turning this agent toward its
    /// velocity for dt at its angular speed.
    float turnHeading(NavAgentId id, float currentYawDegrees, float dt) const;
    /// Yaw turned from `currentYawDegrees` toward the horizontal direction of `velocity` by at
    /// most angularSpeed * dt, in [0, 360). Unchanged (normalised) when there is no horizontal
    /// velocity.
    static float turnHeading(float currentYawDegrees, const vec3& velocity, float angularSpeedDegrees,
                             float dt);

    /// Advances every agent by dt seconds (ignored unless dt > 0).
    void update(float dt);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tf
