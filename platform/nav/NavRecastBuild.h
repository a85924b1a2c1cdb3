#pragma once
// Private to platform/nav: the voxel pipeline from triangles to Detour tile data.
#include "platform/nav/NavBuildSettings.h"
#include "platform/nav/NavGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tf {

/// Runs heightfield, filters, compaction, erosion, regions, contours, polygon and detail
/// meshes and packs the result as one Detour tile. False with `error` set when a stage fails
/// or nothing walkable is left.
bool buildNavTile(const NavGeometry& geometry, const NavBuildSettings& settings, std::vector<uint8_t>& tile,
                  std::string& error);

} // namespace tf
