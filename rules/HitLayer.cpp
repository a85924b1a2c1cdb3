/*
 * Sorts a contact into plane, tank, soldier or other by the layer name of the entity touched; an
 * entity that does not resolve gives an empty name, which falls through to Other.
 */
#include "rules/HitLayer.h"

#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace tf {

std::string otherLayerName(World& world, const Collision& collision) {
    const Entity* other = world.get(collision.otherEntity);
    if (!other) return {};
    return Physics::layerToName(world, other->layer());
}

HitLayer hitLayerOf(World& world, const Collision& collision) {
    const std::string name = otherLayerName(world, collision);
    if (name == "EnemyPlane") return HitLayer::Plane;
    if (name == "EnemyTank") return HitLayer::Tank;
    if (name == "EnemySoldier") return HitLayer::Soldier;
    return HitLayer::Other;
}

} // namespace tf
