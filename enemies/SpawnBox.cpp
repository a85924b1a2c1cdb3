/*
 * Places copies of an entity at random points of a box and counts those that were really made.
 */
#include "enemies/SpawnBox.h"

#include "platform/core/World.h"

namespace tf {

int spawnInBox(World& world, const Entity& source, const vec3& centre, const vec3& size, const quat& rotation,
               float count) {
    int made = 0;
    Random& rng = world.random();
    // A fractional count rounds up: 2.5 gives the passes 0, 1 and 2. Zero or less gives none.
    for (int i = 0; float(i) < count; ++i) {
        vec3 offset;
        for (int k = 0; k < 3; ++k) offset[k] = rng.range(-0.5f * size[k], 0.5f * size[k]);
        if (world.instantiate(source, centre + offset, rotation)) ++made;
    }
    return made;
}

} // namespace tf
