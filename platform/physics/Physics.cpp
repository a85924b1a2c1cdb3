/*
 * Each call looks the PhysicsSystem up in the world again and forwards to it, so nothing is cached
 * here and a world may gain or lose its system between calls. The system's answer comes first
 * because its settings can be changed after the project was applied. The layer look-ups and
 * gravity fall back to the project settings, while the queries return an empty result.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsLayers.h"

namespace tf {

namespace {

/// Layer names of the project when there is no physics system to ask.
PhysicsLayers projectLayers(const World& world) {
    PhysicsLayers layers;
    // Only the names are filled in; the collision matrix stays as constructed, so use the result
    // for name look-ups alone.
    if (auto* scenes = world.system<SceneManager>()) layers.setNames(scenes->project().layers);
    return layers;
}

} // namespace

PhysicsSystem* Physics::system(const World& world) {
    return world.system<PhysicsSystem>();
}

std::optional<RaycastHit> Physics::raycast(World& world, const vec3& origin, const vec3& direction,
                                           float maxDistance, LayerMask mask, bool includeTriggers) {
    PhysicsSystem* s = system(world);
    // A missing system and a miss both give nullopt, so callers cannot tell them apart.
    return s ? s->raycast(origin, direction, maxDistance, mask, includeTriggers) : std::nullopt;
}

std::optional<RaycastHit> Physics::sphereCast(World& world, const vec3& from, const vec3& to, float radius,
                                              LayerMask mask, bool includeTriggers) {
    PhysicsSystem* s = system(world);
    return s ? s->sphereCast(from, to, radius, mask, includeTriggers) : std::nullopt;
}

std::vector<Collider*> Physics::overlapSphere(World& world, const vec3& centre, float radius, LayerMask mask,
                                              bool includeTriggers) {
    PhysicsSystem* s = system(world);
    return s ? s->overlapSphere(centre, radius, mask, includeTriggers) : std::vector<Collider*>{};
}

void Physics::overlapSphere(World& world, const vec3& centre, float radius, std::vector<Collider*>& out,
                            LayerMask mask, bool includeTriggers) {
    // Emptied before the system check: without a system nothing else would remove the previous
    // query's pointers.
    out.clear();
    if (PhysicsSystem* s = system(world)) s->overlapSphere(centre, radius, out, mask, includeTriggers);
}

LayerMask Physics::layerMask(const World& world, std::initializer_list<std::string_view> names) {
    if (PhysicsSystem* s = system(world)) return s->layerMask(names);
    return {projectLayers(world).mask(names)};
}

LayerMask Physics::layerMask(const World& world, const std::vector<std::string>& names) {
    if (PhysicsSystem* s = system(world)) return s->layerMask(names);
    return {projectLayers(world).mask(names)};
}

int Physics::nameToLayer(const World& world, std::string_view name) {
    if (PhysicsSystem* s = system(world)) return s->nameToLayer(name);
    return projectLayers(world).index(name);
}

std::string Physics::layerToName(const World& world, int layer) {
    if (PhysicsSystem* s = system(world)) return s->layerToName(layer);
    // name() returns a reference into the temporary layers, which die with this statement;
    // returning a string by value copies it in time.
    return projectLayers(world).name(layer);
}

vec3 Physics::gravity(const World& world) {
    // Asked first, since setGravity may have moved it away from the project's value.
    if (PhysicsSystem* s = system(world)) return s->gravity();
    if (auto* scenes = world.system<SceneManager>()) return scenes->project().gravity;
    return {0, -9.81f, 0};
}

} // namespace tf
