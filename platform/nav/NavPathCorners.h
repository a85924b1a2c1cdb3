#pragma once
// The corners a walker or driver steers through to get somewhere over the world's mesh.
#include "platform/core/Math.h"

#include <vector>

namespace tf {

class World;

/// From `from` to `to` into `out` (a kept list, its memory reused): the mesh path's corners,
/// with `to` itself added when the path ends short of it (off the mesh, out of reach); just
/// {from, to} without a mesh or a path.
void pathCorners(World& world, const vec3& from, const vec3& to, std::vector<vec3>& out);
/// Gives a kept list room for the corners of the usual path, so that the first plan in play
/// allocates nothing (call it when the walker starts).
void reservePathCorners(std::vector<vec3>& out);

} // namespace tf
