/*
 * Picks destinations for navigation agents: newDestination draws a waypoint from the list, then a
 * mesh point near it, sends the agent there and hands the point back through target for the
 * caller's arrival test. The functions keep no state of their own, and the randomness comes from
 * the world's generator.
 */
#include "enemies/Patrol.h"

#include "enemies/Manager.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavigationSystem.h"

#include <cmath>

namespace tf::patrol {

vec3 randomPoint(World& world, NavMeshAgent* agent, const vec3& center, float range) {
    vec3 result(0.f);
    Random& rng = world.random();
    for (int i = 0; i < 10; ++i) {
        // A uniform point inside the unit circle.
        float r = std::sqrt(rng.value());
        // The square root above spreads the points evenly over the disc; a plain random radius
        // would crowd them at the centre.
        float a = rng.range(0.0f, glm::two_pi<float>());
        vec2 u(r * std::cos(a), r * std::sin(a));
        vec3 candidate = center + vec3(u.x * range, u.y * range, 0);
        candidate.y = 0;
        NavPoint hit = NavigationSystem::samplePosition(world, candidate, 2.0f);
        if (hit.found) {
            result = hit.point;
            break;
        }
    }
    if (agent) agent->setDestination(result);
    return result;
}

bool randomWaypoint(World& world, const std::vector<EntityRef>& waypoints, vec3& out) {
    if (waypoints.empty()) return false;
    Entity* w = waypoints[size_t(world.random().range(0, int(waypoints.size())))].get();
    // A destroyed waypoint is not redrawn: newDestination then leaves both agent and target as
    // they were, and the caller has to ask again.
    if (!w) return false;
    out = w->transform().position();
    return true;
}

bool needsNewPath(const NavMeshAgent& agent) {
    return agent.pathStale() || !agent.hasPath() || agent.pathStatus() != NavPathStatus::Complete;
}

void control(NavMeshAgent* agent, bool positionUpdate, bool rotationUpdate) {
    if (!agent) return;
    agent->setUpdatePosition(positionUpdate);
    agent->setUpdateRotation(rotationUpdate);
}

void newDestination(World& world, NavMeshAgent* agent, const std::vector<EntityRef>& waypoints, vec3& target) {
    vec3 at;
    if (randomWaypoint(world, waypoints, at)) target = randomPoint(world, agent, at, 2);
}

std::vector<EntityRef> sceneWaypoints() {
    Manager* m = Manager::GetInstance();
    return m ? m->Waypoints1 : std::vector<EntityRef>{};
}

} // namespace tf::patrol
