#pragma once
// Releasing a batch of template copies at random points of a box.
#include "platform/core/Math.h"

namespace tf {

class World;
class Entity;

/// For i = 0, 1, ... while i < count: a copy of `source` at `centre` plus an offset drawn
/// uniformly from [-size/2, +size/2] on each axis, with `rotation`. Returns the copies made.
int spawnInBox(World& world, const Entity& source, const vec3& centre, const vec3& size, const quat& rotation,
               float count);

} // namespace tf
