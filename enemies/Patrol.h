#pragma once
// Patrolling on the navigation mesh between random points near the scene's waypoints, as
// the soldiers and the tanks do.
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <vector>

namespace tf {

class World;
class NavMeshAgent;

namespace patrol {

/// Up to ten tries of a random point near `center` (offset along x only, at height 0),
/// each snapped to the mesh within 2 units; the origin when all fail. The agent is sent
/// there either way. Returns the point.
vec3 randomPoint(World& world, NavMeshAgent* agent, const vec3& center, float range);

/// A random waypoint's position, or nothing when the list holds none that still exists.
bool randomWaypoint(World& world, const std::vector<EntityRef>& waypoints, vec3& out);

/// The agent's path is stale, missing or anything but complete.
bool needsNewPath(const NavMeshAgent& agent);

/// Sets whether the agent moves the entity and whether it turns it (nothing without one).
void control(NavMeshAgent* agent, bool positionUpdate, bool rotationUpdate);

/// A new destination near a random waypoint (range 2), stored in `target`; nothing when
/// there is no waypoint.
void newDestination(World& world, NavMeshAgent* agent, const std::vector<EntityRef>& waypoints, vec3& target);

/// The waypoints of the scene's registry (empty without one).
std::vector<EntityRef> sceneWaypoints();

} // namespace patrol
} // namespace tf
