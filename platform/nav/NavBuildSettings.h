#pragma once
// The agent and voxel sizes a navigation mesh is baked with. They come from the scene's
// settings; the defaults suit a human-sized agent on a metre-scale level.
#include <string>

namespace tf {

struct NavBuildSettings {
    float agentRadius = 0.5f;     // metres kept clear of walls
    float agentHeight = 2.0f;     // clearance needed under ceilings
    float maxClimb = 0.4f;        // tallest step the agent walks up
    float maxSlopeDegrees = 45.f; // steepest walkable ground
    float cellSize = 0.2f;        // horizontal voxel size
    float cellHeight = 0.1f;      // vertical voxel size

    /// Empty when the settings can be baked with; otherwise why not (names the field).
    std::string validate() const;
    bool operator==(const NavBuildSettings&) const = default;
};

} // namespace tf
