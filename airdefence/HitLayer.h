#pragma once
// What a round hit, by the name of the physics layer of the entity it touched.
#include "platform/core/Contact.h"

namespace tf {

class World;

enum class HitLayer { Plane, Tank, Soldier, Other };

/// Compares the layer name with "EnemyPlane", then "EnemyTank", then "EnemySoldier".
HitLayer hitLayerOf(World& world, const Collision& collision);

} // namespace tf
