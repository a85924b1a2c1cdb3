#pragma once
// The corners a walker or driver steers through to get somewhere over the world's mesh.
#include "platform/core/Math.h"

#include <vector>

namespace tf {

class World;

/// From `from` to `to`: the mesh path's corners, with `to` itself added when the path ends
/// short of it (off the mesh, out of reach); just {from, to} without a mesh or a path.
std::vector<vec3> pathCorners(World& world, const vec3& from, const vec3& to);

} // namespace tf
