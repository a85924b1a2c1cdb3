/*
 * Bakes triangles into one packed Detour tile by running Recast's stages in a fixed order, each
 * fed by the result of an earlier one. Settings in world units are first turned into whole cells,
 * and the grid size is checked before the large allocations. Intermediate results sit in owning
 * pointers, so a stage that fails can simply return with its reason. The caller's tile is written
 * only at the very end, so a failed bake leaves it as it was.
 */
#include "platform/nav/NavRecastBuild.h"

#include "platform/core/Log.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <cmath>
#include <memory>

namespace tf {

namespace {

// Grids beyond this many cells would take gigabytes; the scene should raise its cell size.
static_assert(sizeof(vec3) == 3 * sizeof(float), "Recast reads the vertices as a float array");

// 16,777,216 cells in all; a grid of exactly that many is still accepted.
constexpr long long kMaxCells = 4096LL * 4096LL;

// Sends Recast's own complaints to the log so a failed stage says why.
class RecastLog : public rcContext {
  public:
    RecastLog() : rcContext(true) {}

  protected:
    // Progress messages are dropped; the text is passed on with its given length.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR || category == RC_LOG_WARNING)
            log::warning("NavMesh: Recast: ", std::string_view(msg, size_t(len)));
    }
};

// Recast objects must go back through Recast's own free functions. These deleters let unique_ptr
// do that on every early return.
struct FreeHeightfield {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeCompact {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeContours {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct FreePolyMesh {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct FreeDetail {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Lets a failing stage set its message and return false in one statement.
bool fail(std::string& error, std::string why) {
    error = std::move(why);
    return false;
}

} // namespace

bool buildNavTile(const NavGeometry& geometry, const NavBuildSettings& s, std::vector<uint8_t>& tile,
                  std::string& error) {
    if (std::string why = s.validate(); !why.empty()) return fail(error, why);
    if (geometry.empty()) return fail(error, "the navigation geometry has no triangles");

    // Taking the first vertex's address needs at least one vertex, which is why the empty test
    // comes first.
    const float* verts = &geometry.vertices()[0].x;
    const int nverts = int(geometry.vertices().size());
    const int* tris = geometry.indices().data();
    const int ntris = int(geometry.triangleCount());

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlopeDegrees;
    // Rounding favours the agent's safety margin: height and radius go up, climb goes down. With
    // 0.2 high and 0.3 wide cells, a height of 1.75 becomes 9 cells, a climb of 0.5 becomes 2, and
    // a radius of 0.4 becomes 2.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = int(std::floor(s.maxClimb / s.cellHeight));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
    // Edges are limited to about 12 world units, counted in cells: 48 at a cell size of 0.25.
    cfg.maxEdgeLen = int(12.f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // Region limits count cells, so the ground they cover changes with the cell size. At 0.25, an
    // isolated patch under 64 cells, or 4 square units, is dropped, and regions under 400 cells
    // are merged into neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = s.cellSize * 6.f;
    cfg.detailSampleMaxError = s.cellHeight;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Widened before multiplying, as the product could overflow an int. Each side is limited too,
    // because Recast's polygon mesh stores cell coordinates in 16 bits.
    if ((long long)cfg.width * cfg.height > kMaxCells || cfg.width >= 0xffff || cfg.height >= 0xffff)
        return fail(error, log::concat("the navigation geometry spans ", cfg.width, " x ", cfg.height,
                                       " cells, more than ", kMaxCells, " (raise the cell size)"));
    // An extent below half a cell rounds to zero cells, as with a single upright wall lying along
    // an axis.
    if (cfg.width <= 0 || cfg.height <= 0)
        return fail(error, "the navigation geometry has no horizontal extent");

    RecastLog ctx;
    std::unique_ptr<rcHeightfield, FreeHeightfield> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail(error, "could not allocate the heightfield");
    // Zero means not walkable. The marking step only changes triangles within the slope limit, so
    // steep ones keep the zero and are still rasterised as solid matter.
    std::vector<unsigned char> areas(size_t(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris, ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, tris, areas.data(), ntris, *solid, cfg.walkableClimb))
        return fail(error, "could not rasterise the triangles");
    areas = {};

    // This filter makes low bumps walkable again, so it has to run before the next two, or it
    // would undo their removal of ledges and low gaps.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, FreeCompact> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail(error, "could not build the compact heightfield");
    solid.reset();
    // Pulling the area in by the agent's radius lets later path searches treat the agent as a
    // point. It must happen before regions are formed.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return fail(error, "could not erode the walkable area");
    if (!rcBuildDistanceField(&ctx, *chf)) return fail(error, "could not build the distance field");
    // Regions grow from the distance field built just above. The border is 0 because a single tile
    // has no neighbours to join.
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail(error, "could not build regions");

    std::unique_ptr<rcContourSet, FreeContours> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail(error, "could not build contours");
    std::unique_ptr<rcPolyMesh, FreePolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return fail(error, "could not build the polygon mesh");
    std::unique_ptr<rcPolyMeshDetail, FreeDetail> dmesh(rcAllocPolyMeshDetail());
    // Samples heights from the compact field, which is why that field is kept until this stage is
    // done.
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail(error, "could not build the detail mesh");
    chf.reset();
    cset.reset();

    // Tested here because packing would refuse an empty mesh without saying why; the vertex limit
    // below is reported for the same reason.
    if (pmesh->npolys == 0)
        return fail(error, "nothing in the navigation geometry is walkable for this agent");
    if (pmesh->nverts >= 0xffff)
        return fail(error, "the navigation mesh has too many vertices (raise the cell size)");
    // Every walkable polygon gets flag 1 so the default query filter accepts it.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    dtNavMeshCreateParams params{};
    // These pointers borrow from the polygon and detail meshes, so both must outlive the packing
    // call.
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // World units again, not the cell counts used for baking.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size))
        return fail(error, "could not pack the Detour mesh data");
    // Detour allocated the buffer, so it is copied out and returned through Detour's own free.
    tile.assign(data, data + size);
    dtFree(data);
    return true;
}

} // namespace tf
