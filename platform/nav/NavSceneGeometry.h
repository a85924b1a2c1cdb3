#pragma once
// Turns a scene's NavigationStatic entities into the triangles a navigation mesh is baked from.
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/nav/NavBuildSettings.h"
#include "platform/nav/NavGeometry.h"

#include <span>

namespace tf {

class World;

/// Appends the geometry of every NavigationStatic under `roots` (held or live) to `out`:
/// walkable shapes first, then obstacles, because the voxeliser lets a walkable surface
/// rasterised after an obstacle turn that obstacle's top walkable again. Logs one line per
/// NavigationStatic that finds no shape. Returns the number of shapes added.
int collectNavGeometry(const World& world, std::span<const EntityId> roots, const NavBuildSettings& settings,
                       NavGeometry& out);

/// One primitive at unit size (box and plane 1 x 1, cylinder 1 across and 1 tall, the others
/// by their bounding box) under `toWorld`. A walkable shape adds its surface. An obstacle
/// adds a solid column over its horizontal footprint, from its lowest point to its highest
/// (at least the agent's climb above the lowest, so that even a flat one is cut out), with no
/// walkable top.
void addNavShape(NavGeometry& out, PrimitiveShape shape, const mat4& toWorld, bool walkable,
                 const NavBuildSettings& settings);

} // namespace tf
