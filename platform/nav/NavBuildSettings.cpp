/*
 * Checks bake settings field by field and returns a message for the first rule broken, or an empty
 * string when they all hold.
 */
#include "platform/nav/NavBuildSettings.h"

#include "platform/core/Log.h"

#include <cmath>

namespace tf {

namespace {

// NaN and infinity are refused here, since infinity alone would pass a plain comparison with 0.
bool positive(float v) {
    return std::isfinite(v) && v > 0.f;
}

} // namespace

std::string NavBuildSettings::validate() const {
    if (!positive(agentRadius)) return log::concat("agent radius must be above 0 (got ", agentRadius, ")");
    if (!positive(agentHeight)) return log::concat("agent height must be above 0 (got ", agentHeight, ")");
    if (!std::isfinite(maxClimb) || maxClimb < 0.f)
        return log::concat("max climb must be 0 or more (got ", maxClimb, ")");
    if (!std::isfinite(maxSlopeDegrees) || maxSlopeDegrees < 0.f || maxSlopeDegrees >= 90.f)
        return log::concat("max slope must be in [0, 90) degrees (got ", maxSlopeDegrees, ")");
    if (!positive(cellSize)) return log::concat("cell size must be above 0 (got ", cellSize, ")");
    // Both cell sizes must be known to be above 0 before the divisions below. The defaults give
    // 2.0 / 0.1 = 20 cells of height and 0.5 / 0.2 = 2.5 of radius.
    if (!positive(cellHeight)) return log::concat("cell height must be above 0 (got ", cellHeight, ")");
    // Recast stores heights and radii in voxels in small integer fields.
    if (agentHeight / cellHeight > 255.f || maxClimb / cellHeight > 255.f)
        return log::concat("agent height and max climb must be under 255 cell heights (cell height ",
                           cellHeight, ")");
    if (agentRadius / cellSize > 255.f)
        return log::concat("agent radius must be under 255 cells (cell size ", cellSize, ")");
    return {};
}

} // namespace tf
