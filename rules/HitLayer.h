#pragma once
// What a collider touched, by the name of its physics layer: the layer names the game's
// rules compare.
#include "platform/core/Contact.h"

#include <string>

namespace tf {

class World;

enum class HitLayer { Plane, Tank, Soldier, Other };

/// Compares the layer name with "EnemyPlane", then "EnemyTank", then "EnemySoldier".
HitLayer hitLayerOf(World& world, const Collision& collision);

/// The physics layer name of the collider that touched (empty when it has none).
std::string otherLayerName(World& world, const Collision& collision);

} // namespace tf
