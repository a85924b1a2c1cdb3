/*
 * Sorts a contact by the exact layer name of the touched entity; an entity that no longer resolves
 * and a layer with another name both give Other.
 */
#include "airdefence/HitLayer.h"

#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace tf {

HitLayer hitLayerOf(World& world, const Collision& collision) {
    const Entity* other = world.get(collision.otherEntity);
    if (!other) return HitLayer::Other;
    const std::string name = Physics::layerToName(world, other->layer());
    if (name == "EnemyPlane") return HitLayer::Plane;
    if (name == "EnemyTank") return HitLayer::Tank;
    if (name == "EnemySoldier") return HitLayer::Soldier;
    return HitLayer::Other;
}

} // namespace tf
