// Navigation costs against Recast/Detour used directly on the same mesh:
//  nav_crowd: 50 agents plus 10 path queries per tick through NavCrowd and NavMesh against
//             raw dtCrowd updates and dtNavMeshQuery path queries;
//  nav_walkers_48_vs_12: 48 walkers for a quarter of the ticks of 12 (linear cost is 1.0);
//  nav_bake:  NavMesh::bake with the caches off against the Recast pipeline written out here.
#include "BenchMain.h"

#include "platform/core/Log.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMesh.h"

#include <glm/gtc/matrix_transform.hpp>
#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using tf::vec2;
using tf::vec3;

// These counts fix how many spots one iteration of the two crowd benchmarks reads: 100 for the
// starts and first targets, then 21 per tick (one new target and ten pairs). That is 100 + 120 *
// 21 = 2620 of the 4096, so the index does not wrap; with larger counts the modulo would start
// reusing spots.
constexpr int kAgents = 50;
constexpr int kQueriesPerTick = 10;
constexpr int kTicks = 120;
constexpr float kDt = 1.f / 30.f;

// An 80 x 80 ground with a 5 x 5 grid of boxes of mixed sizes.
tf::NavGeometry level() {
    tf::NavGeometry g;
    g.addPlane(tf::mat4(1), vec2(80.f, 80.f));
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            // The remainders mix the sizes without randomness: x runs from 2 to 6, the height from
            // 1 to 3, z from 2 to 5. For i = 1, j = 2 the box is 5 x 1 x 3, from 13 % 5 = 3, 3 % 3
            // = 0 and 5 % 4 = 1.
            vec3 size(2.f + float((i * 7 + j * 3) % 5), 1.f + float((i + j) % 3),
                      2.f + float((i * 3 + j) % 4));
            // Centres lie 14 apart and no box is wider than 6, so neighbours keep at least 8 units
            // between them. Half the height as y stands the box on the ground.
            g.addBox(tf::mat4(1), vec3(-28.f + 14.f * i, size.y * 0.5f, -28.f + 14.f * j), size);
        }
    return g;
}

const tf::NavGeometry& levelGeometry() {
    static const tf::NavGeometry g = level();
    return g;
}

// Fixed pseudo-random points on the ground, the same for both sides.
std::vector<vec3> points(int n, unsigned seed) {
    std::vector<vec3> out;
    for (int i = 0; i < n; ++i) {
        // The generator relies on unsigned arithmetic wrapping at 32 bits. Its lowest bits repeat
        // after short periods, so bits 8 to 23 are taken instead: 0 maps to -38 and 65535 to 38.
        seed = seed * 1664525u + 1013904223u;
        float x = float(seed >> 8 & 0xffff) / 65535.f * 76.f - 38.f;
        seed = seed * 1664525u + 1013904223u;
        float z = float(seed >> 8 & 0xffff) / 65535.f * 76.f - 38.f;
        out.emplace_back(x, 0.f, z);
    }
    return out;
}

const std::vector<vec3>& spots() {
    static const std::vector<vec3> p = points(4096, 12345u);
    return p;
}

// ---- The raw Recast pipeline, with the same configuration NavMesh bakes with. ----
struct RawTile {
    // Allocated by Detour and still null if building the tile failed. Whoever receives the tile
    // owns the buffer until a dtNavMesh takes it over.
    unsigned char* data = nullptr;
    int size = 0;
};

RawTile rawBuild(const tf::NavGeometry& geometry, const tf::NavBuildSettings& s) {
    // Recast wants flat arrays, so this reads the vertices as packed floats, three to a vec3. The
    // geometry must hold at least one vertex.
    const float* verts = &geometry.vertices()[0].x;
    const int nverts = int(geometry.vertices().size());
    const int* tris = geometry.indices().data();
    const int ntris = int(geometry.triangleCount());
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlopeDegrees;
    // Recast counts these limits in whole cells, and each rounds to the strict side: height and
    // radius up, climb down. With cells 0.3 high, an agent 2.0 tall needs ceil(6.67) = 7 free
    // cells, and a climb of 0.5 allows floor(1.67) = 1.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = int(std::floor(s.maxClimb / s.cellHeight));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = int(12.f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // Region areas are counted in cells: isolated regions under 64 (8 x 8) are dropped, and those
    // under 400 (20 x 20) are merged into a neighbour where possible.
    cfg.minRegionArea = 64;
    cfg.mergeRegionArea = 400;
    // Detour's own limit; dtCreateNavMeshData refuses polygons with more vertices.
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = s.cellSize * 6.f;
    cfg.detailSampleMaxError = s.cellHeight;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // False turns off Recast's logging and timers, so they add nothing to the measured bake.
    rcContext ctx(false);
    rcHeightfield* solid = rcAllocHeightfield();
    rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    // Zero is Recast's unwalkable area. The marking step only writes to triangles within the slope
    // limit, so the steep ones depend on this initial value.
    std::vector<unsigned char> areas(size_t(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris, ntris, areas.data());
    rcRasterizeTriangles(&ctx, verts, nverts, tris, areas.data(), ntris, *solid, cfg.walkableClimb);
    // This filter must run before the ledge filter, because it can make spans walkable again that
    // the ledge filter had ruled out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
    rcFreeHeightField(solid);
    // Erosion pulls the walkable area back from walls and edges by the agent's radius, so paths
    // can treat the agent as a point. It has to come before the distance field and the regions,
    // which are built from what remains.
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    rcBuildDistanceField(&ctx, *chf);
    rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* cset = rcAllocContourSet();
    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    // The detail mesh samples its heights from the compact heightfield, which is why that is freed
    // only after this call.
    rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    // The polygon mesh comes out with all flags zero, and a default dtQueryFilter accepts only
    // polygons with some flag set. Without this loop the queries would find no polygon at all.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = 1;

    dtNavMeshCreateParams params{};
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
    // These three are in world units, unlike the cell counts of the same names in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The tree lets box lookups such as findNearestPoly skip most polygons instead of testing each
    // one.
    params.buildBvTree = true;
    RawTile tile;
    // The tile data is a copy in one new buffer, so both source meshes can be freed right after.
    dtCreateNavMeshData(&params, &tile.data, &tile.size);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
    return tile;
}

// A usable raw mesh and query, as a direct Detour user ends up with.
struct RawMesh {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    explicit RawMesh(const tf::NavGeometry& g) {
        RawTile tile = rawBuild(g, tf::NavBuildSettings{});
        mesh = dtAllocNavMesh();
        // With DT_TILE_FREE_DATA the mesh takes over the buffer and frees it when it is itself
        // freed, so the tile is not released here.
        if (!tile.data || dtStatusFailed(mesh->init(tile.data, tile.size, DT_TILE_FREE_DATA))) std::abort();
        query = dtAllocNavMeshQuery();
        // 4096 is the query's pool of search nodes; a search that uses them up ends with a partial
        // path.
        query->init(mesh, 4096);
    }
    ~RawMesh() {
        // The query holds a pointer to the mesh, so it goes first.
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

// ---- nav_crowd ----
tf::NavMesh bakedLevel() {
    // The bake happens once, on the first call. Callers fetch the mesh ahead of their timing
    // loops, so its cost stays out of their results.
    static const tf::NavMesh mesh = tf::NavMesh::bake(levelGeometry(), tf::NavBuildSettings{}).mesh;
    if (!mesh) std::abort();
    return mesh;
}

void BM_NavCrowd(benchmark::State& state) {
    tf::log::setLevel(tf::LogLevel::Warning);
    const tf::NavMesh mesh = bakedLevel();
    const auto& p = spots();
    float sink = 0.f;
    for (auto _ : state) {
        state.PauseTiming();
        auto crowd = std::make_unique<tf::NavCrowd>(mesh, 128);
        std::vector<tf::NavAgentId> ids;
        for (int i = 0; i < kAgents; ++i) {
            ids.push_back(crowd->add(p[size_t(i)]));
            crowd->setDestination(ids.back(), p[size_t(kAgents + i)]);
        }
        state.ResumeTiming();
        size_t next = 2 * kAgents;
        for (int t = 0; t < kTicks; ++t) {
            // One agent per tick gets a new target, in turn: over 120 ticks agents 0 to 19 are
            // sent on three times and the others twice. Tick 0 uses spot 100 here and spots 101 to
            // 120 for its queries; BM_RawCrowd must step through the spots in the same order to do
            // the same work.
            crowd->setDestination(ids[size_t(t % kAgents)], p[next++ % p.size()]);
            for (int q = 0; q < kQueriesPerTick; ++q, next += 2) {
                tf::NavPath path = mesh.findPath(p[next % p.size()], p[(next + 1) % p.size()]);
                sink += float(path.corners.size());
            }
            crowd->update(kDt);
        }
        sink += crowd->position(ids[0]).x;
        state.PauseTiming();
        // Destroyed while the clock is stopped; left to the end of the scope, the teardown would
        // be timed.
        crowd.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(sink);
}

void BM_RawCrowd(benchmark::State& state) {
    // Static because the library calls this function many times, for repetitions and for finding
    // the iteration count; the mesh is built only once.
    static RawMesh raw(levelGeometry());
    const tf::NavMesh mesh = bakedLevel();
    // The engine's mesh is used here only for this search box, so that raw lookups snap points
    // over the same distance.
    const vec3 ext = mesh.searchExtents();
    const auto& p = spots();
    dtQueryFilter filter;
    dtCrowdAgentParams ap{};
    ap.radius = 0.5f;
    ap.height = 2.f;
    ap.maxAcceleration = 8.f;
    ap.maxSpeed = 3.5f;
    ap.collisionQueryRange = ap.radius * 12.f;
    ap.pathOptimizationRange = ap.radius * 30.f;
    ap.separationWeight = 2.f;
    ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                     DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // Selects avoidance slot 1, the slot whose sampling is replaced below; the two indices must
    // agree.
    ap.obstacleAvoidanceType = 1;
    auto target = [&](dtCrowd* crowd, int idx, const vec3& pos) {
        dtPolyRef ref = 0;
        float pt[3];
        raw.query->findNearestPoly(&pos.x, &ext.x, &filter, &ref, pt);
        // A point with no polygon in reach leaves the agent's previous target in place.
        if (ref) crowd->requestMoveTarget(idx, ref, pt);
    };
    float sink = 0.f;
    dtPolyRef polys[1024];
    float corners[256 * 3];
    for (auto _ : state) {
        state.PauseTiming();
        dtCrowd* crowd = dtAllocCrowd();
        crowd->init(128, 1.f, raw.mesh);
        // The sampling NavCrowd's normal avoidance uses (a direct user would tune it too).
        dtObstacleAvoidanceParams op = *crowd->getObstacleAvoidanceParams(1);
        op.adaptiveDivs = 5;
        op.adaptiveRings = 2;
        op.adaptiveDepth = 2;
        crowd->setObstacleAvoidanceParams(1, &op);
        for (int i = 0; i < kAgents; ++i) {
            dtPolyRef ref = 0;
            float pt[3];
            raw.query->findNearestPoly(&p[size_t(i)].x, &ext.x, &filter, &ref, pt);
            // A new crowd hands out its slots from 0 upwards, so agent i can be addressed by i
            // without keeping the returned index.
            crowd->addAgent(pt, &ap);
            target(crowd, i, p[size_t(kAgents + i)]);
        }
        state.ResumeTiming();
        size_t next = 2 * kAgents;
        for (int t = 0; t < kTicks; ++t) {
            target(crowd, t % kAgents, p[next++ % p.size()]);
            for (int q = 0; q < kQueriesPerTick; ++q, next += 2) {
                const vec3& a = p[next % p.size()];
                const vec3& b = p[(next + 1) % p.size()];
                dtPolyRef sr = 0, er = 0;
                float sp[3], ep[3];
                raw.query->findNearestPoly(&a.x, &ext.x, &filter, &sr, sp);
                raw.query->findNearestPoly(&b.x, &ext.x, &filter, &er, ep);
                int np = 0, nc = 0;
                raw.query->findPath(sr, er, sp, ep, &filter, polys, &np, 1024);
                // No polygons means the search failed, for instance because an end point found no
                // polygon; nc then stays 0 and nothing is added to the sum.
                if (np) raw.query->findStraightPath(sp, ep, polys, np, corners, nullptr, nullptr, &nc, 256);
                sink += float(nc);
            }
            crowd->update(kDt, nullptr);
        }
        sink += crowd->getAgent(0)->npos[0];
        state.PauseTiming();
        dtFreeCrowd(crowd);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(sink);
}

// ---- nav_walkers: 48 walkers in a crowd for 60 ticks against 12 for 240 ----
// The same agent-ticks in a denser crowd: avoidance should cost about linearly in walkers.
void BM_Walkers(benchmark::State& state) {
    tf::log::setLevel(tf::LogLevel::Warning);
    const tf::NavMesh mesh = bakedLevel();
    const int agents = int(state.range(0));
    // Both sizes do 2880 agent-ticks, so equal times mean linear cost. If a tick's cost grew with
    // the square of the walkers, 48 would take 16 times as long per tick for a quarter of the
    // ticks, a ratio of 4. The count should divide 2880, or the division drops some of the work.
    const int ticks = 2880 / agents;
    const auto& p = spots();
    for (auto _ : state) {
        state.PauseTiming();
        auto crowd = std::make_unique<tf::NavCrowd>(mesh, 128);
        std::vector<tf::NavAgentId> ids;
        // Walkers start in a 20 m square and cross it, so they meet.
        for (int i = 0; i < agents; ++i) {
            // Scaling brings the spots to within 9.5 of the origin, and each target mirrors its
            // start: (20, 0, -12) gives a walk from (5, 0, -3) to (-5, 0, 3). The straight lines
            // all pass through the origin, where the middle box stands, so walkers crowd together
            // going round it.
            const vec3 from = p[size_t(i)] * 0.25f, to = -from;
            ids.push_back(crowd->add(from));
            crowd->setDestination(ids.back(), to);
        }
        state.ResumeTiming();
        for (int t = 0; t < ticks; ++t)
            crowd->update(kDt);
        benchmark::DoNotOptimize(crowd->position(ids[0]).x);
        state.PauseTiming();
        crowd.reset();
        state.ResumeTiming();
    }
}

// ---- nav_bake ----
void BM_NavBake(benchmark::State& state) {
    tf::log::setLevel(tf::LogLevel::Warning);
    // With a cache on, iterations after the first could be answered without baking. The memory
    // cache is switched back on after the loop for whatever runs next.
    tf::NavMesh::setMemoryCacheEnabled(false);
    tf::NavMesh::setCacheDirectory({});
    for (auto _ : state) {
        tf::NavBakeResult r = tf::NavMesh::bake(levelGeometry(), tf::NavBuildSettings{});
        benchmark::DoNotOptimize(r.mesh.polygonCount());
    }
    tf::NavMesh::setMemoryCacheEnabled(true);
}

void BM_RawBake(benchmark::State& state) {
    for (auto _ : state) {
        // Building and freeing both fall inside the timed loop, as the result of the engine's bake
        // also does.
        RawMesh raw(levelGeometry());
        benchmark::DoNotOptimize(raw.mesh);
    }
}

// Other work on the machine only ever adds time, so each side is compared by its fastest of
// several repetitions rather than by a mean that a burst of load can skew.
double fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

void configure(benchmark::internal::Benchmark* b) {
    // The minimum time, the repetition count and the name "min" all become part of the reported
    // name, so a change here must be repeated in fastestRun and in the two BM_Walkers names below.
    b->Unit(benchmark::kMillisecond)->MinTime(0.1)->Repetitions(15)->ComputeStatistics("min", fastest);
    b->ReportAggregatesOnly(true);
}

BENCHMARK(BM_NavCrowd)->Apply(configure);
BENCHMARK(BM_RawCrowd)->Apply(configure);
BENCHMARK(BM_Walkers)->Arg(48)->Apply(configure);
BENCHMARK(BM_Walkers)->Arg(12)->Apply(configure);
BENCHMARK(BM_NavBake)->Apply(configure);
BENCHMARK(BM_RawBake)->Apply(configure);

// The settings above show in the reported names.
std::string fastestRun(const char* name) {
    // BM_NavBake becomes BM_NavBake/min_time:0.100/repeats:15_min, the aggregate that configure
    // adds.
    return std::string(name) + "/min_time:0.100/repeats:15_min";
}
// The bools exist so that addRatio runs during static initialisation, before the benchmarks start.
bool crowdRatio = tfbench::addRatio("nav_crowd", fastestRun("BM_NavCrowd"), fastestRun("BM_RawCrowd"), 1.1);
bool walkersRatio = tfbench::addRatio("nav_walkers_48_vs_12", "BM_Walkers/48/min_time:0.100/repeats:15_min",
                                      "BM_Walkers/12/min_time:0.100/repeats:15_min", 1.5);
bool bakeRatio = tfbench::addRatio("nav_bake", fastestRun("BM_NavBake"), fastestRun("BM_RawBake"), 2.0);

} // namespace

TF_BENCH_MAIN()
