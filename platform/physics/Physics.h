#pragma once
// Physics queries and layer look-ups for game code, through the world's PhysicsSystem:
//
//   if (auto hit = Physics::raycast(world(), pos, -transform().up(), 300, groundMask)) ...
//   for (Collider* c : Physics::overlapSphere(world(), pos, ScanRadius, Mask)) ...
//   LayerMask m = Physics::layerMask(world(), {"Ground", "Projectile"});
//
// Without a PhysicsSystem the queries find nothing, and layer names come from the project
// settings of the world's SceneManager (when it has one).
#include "platform/physics/PhysicsSystem.h"

namespace tf {

class Physics {
  public:
    static PhysicsSystem* system(const World& world);

    static std::optional<RaycastHit> raycast(World& world, const vec3& origin, const vec3& direction,
                                             float maxDistance = 1e6f, LayerMask mask = kAllLayers,
                                             bool includeTriggers = true);
    /// The first collider a sphere moved from `from` to `to` touches.
    static std::optional<RaycastHit> sphereCast(World& world, const vec3& from, const vec3& to, float radius,
                                                LayerMask mask = kAllLayers, bool includeTriggers = true);
    static std::vector<Collider*> overlapSphere(World& world, const vec3& centre, float radius,
                                                LayerMask mask = kAllLayers, bool includeTriggers = true);
    /// The same into `out` (emptied first), for callers that keep one list from query to query.
    static void overlapSphere(World& world, const vec3& centre, float radius, std::vector<Collider*>& out,
                              LayerMask mask = kAllLayers, bool includeTriggers = true);

    /// The named layers' bits; an unknown name logs an error and adds nothing.
    static LayerMask layerMask(const World& world, std::initializer_list<std::string_view> names);
    static LayerMask layerMask(const World& world, const std::vector<std::string>& names);
    /// -1 when no layer has the name.
    static int nameToLayer(const World& world, std::string_view name);
    /// Empty for an unnamed layer.
    static std::string layerToName(const World& world, int layer);
    static vec3 gravity(const World& world);
};

} // namespace tf
