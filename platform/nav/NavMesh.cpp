/*
 * Turns triangle geometry into a shared navigation mesh and answers point and path queries on it.
 * A bake hashes its inputs into a key, tries the process cache and then the stored files under
 * that key, and runs the voxel build only when both miss; what it loads or builds is remembered
 * for the next call. Queries go through the Detour query object held by the mesh data: positions
 * are snapped to a polygon first, and paths are then planned from polygon to polygon. An empty
 * handle answers with neutral values.
 */
#include "platform/nav/NavMesh.h"

#include "platform/core/Log.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavRecastBuild.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tf {

namespace {

// Bumped whenever the pipeline or its fixed parameters change, so old cache files miss.
constexpr uint64_t kBakeFormat = 1;
// Both limits size stack arrays in findPath. A route that needs more than 1024 polygons or 256
// corners is cut there and reported as Partial.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 256;

std::atomic<uint64_t> bakes{0};

bool finite(const vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

const NavBuildSettings& defaultSettings() {
    static const NavBuildSettings s;
    return s;
}

NavBakeResult failed(std::string why) {
    log::warning("NavMesh: cannot bake the navigation mesh: ", why);
    NavBakeResult r;
    r.error = std::move(why);
    return r;
}

} // namespace

const char* navPathStatusName(NavPathStatus status) {
    switch (status) {
    case NavPathStatus::Complete:
        return "complete";
    case NavPathStatus::Partial:
        return "partial";
    case NavPathStatus::Invalid:
        return "invalid";
    }
    return "invalid";
}

uint64_t NavMesh::inputHash(const NavGeometry& geometry, const NavBuildSettings& s) {
    // The Detour version seeds the hash, so a change of its tile format changes the keys just as a
    // new kBakeFormat does.
    uint64_t h = navHashBytes(&kBakeFormat, sizeof kBakeFormat, DT_NAVMESH_VERSION);
    // A setting that affects the bake has to be listed here, or two different bakes would share
    // one key.
    const float fields[] = {s.agentRadius,     s.agentHeight, s.maxClimb,
                            s.maxSlopeDegrees, s.cellSize,    s.cellHeight};
    h = navHashBytes(fields, sizeof fields, h);
    // The raw bytes are hashed in stored order, so the same triangles appended in another order
    // get another key.
    h = navHashBytes(geometry.vertices().data(), geometry.vertices().size() * sizeof(vec3), h);
    return navHashBytes(geometry.indices().data(), geometry.indices().size() * sizeof(int32_t), h);
}

NavBakeResult NavMesh::bake(const NavGeometry& geometry, const NavBuildSettings& settings) {
    if (std::string why = settings.validate(); !why.empty()) return failed(why);
    if (geometry.empty()) return failed("the navigation geometry has no triangles");

    const uint64_t key = inputHash(geometry, settings);
    auto& cache = NavMeshCache::instance();
    NavBakeResult result;
    if (auto hit = cache.findInMemory(key, settings)) {
        result.mesh = NavMesh(hit);
        result.source = NavBakeSource::MemoryCache;
        return result;
    }
    bool shipped = false;
    if (auto loaded = cache.load(key, settings, &shipped)) {
        // Remembered so that the next bake with this key can be answered from memory.
        cache.remember(loaded);
        result.mesh = NavMesh(loaded);
        result.source = shipped ? NavBakeSource::Shipped : NavBakeSource::DiskCache;
        return result;
    }

    std::vector<uint8_t> tile;
    std::string error;
    if (!buildNavTile(geometry, settings, tile, error)) return failed(error);
    // Counted once the tile is built, so a tile that create() then rejects still counts.
    ++bakes;
    // The tile is opened before it is stored, so bytes that cannot become a mesh are not written
    // to the cache.
    auto data = NavMeshData::create(tile, settings, key, error);
    if (!data) return failed(error);
    cache.store(key, tile);
    cache.remember(data);
    log::debug("NavMesh: baked ", data->polygonCount(), " polygons from ", geometry.triangleCount(),
               " triangles");
    result.mesh = NavMesh(data);
    return result;
}

void NavMesh::setCacheDirectory(const std::filesystem::path& directory) {
    NavMeshCache::instance().setDirectory(directory);
}
std::filesystem::path NavMesh::cacheDirectory() {
    return NavMeshCache::instance().directory();
}
void NavMesh::setShippedDirectories(std::vector<std::filesystem::path> directories) {
    NavMeshCache::instance().setShippedDirectories(std::move(directories));
}
void NavMesh::setMemoryCacheEnabled(bool on) {
    NavMeshCache::instance().setMemoryEnabled(on);
}
void NavMesh::clearMemoryCache() {
    NavMeshCache::instance().clearMemory();
}
uint64_t NavMesh::bakeCount() {
    return bakes.load();
}

uint64_t NavMesh::inputHash() const {
    return data_ ? data_->inputHash() : 0;
}
uint64_t NavMesh::contentHash() const {
    return data_ ? data_->contentHash() : 0;
}
const NavBuildSettings& NavMesh::settings() const {
    return data_ ? data_->settings() : defaultSettings();
}
int NavMesh::polygonCount() const {
    return data_ ? data_->polygonCount() : 0;
}

// The floor of 2 keeps small agents from missing a nearby mesh: radius 0.4 gives max(2, 1.6) = 2
// across, radius 0.6 gives 2.4.
vec3 NavMesh::searchExtents() const {
    const NavBuildSettings& s = settings();
    float across = std::max(2.f, 4.f * s.agentRadius);
    return {across, std::max(2.f, s.agentHeight), across};
}

// Squared distances avoid a root, and the 1e-6 absorbs rounding when the snap moved the point by
// exactly the radius.
bool NavMesh::isSamePlace(const vec3& requested, const vec3& snapped) const {
    const NavBuildSettings& s = settings();
    float dx = requested.x - snapped.x, dz = requested.z - snapped.z;
    return dx * dx + dz * dz <= s.agentRadius * s.agentRadius + 1e-6f &&
           std::abs(requested.y - snapped.y) <= s.agentHeight;
}

NavPoint NavMesh::nearestPoint(const vec3& position, float maxDistance) const {
    NavPoint out;
    if (!data_ || !finite(position) || !std::isfinite(maxDistance) || maxDistance < 0.f) return out;
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float point[3];
    // Detour reports success with a zero ref when no polygon overlaps the box, so the ref is
    // tested as well.
    if (dtStatusSucceed(
            data_->query()->findNearestPoly(&position.x, extents, &data_->filter(), &ref, point)) &&
        ref) {
        out.found = true;
        out.point = vec3(point[0], point[1], point[2]);
    }
    return out;
}

NavPath NavMesh::findPath(const vec3& from, const vec3& to) const {
    NavPath out;
    out.status = findPath(from, to, out.corners);
    return out;
}

// Snaps both ends to the mesh, finds the chain of polygons between them, then pulls a straight
// path through that chain to get the corners. Corners are written only after the last check, so an
// Invalid result leaves `out` empty.
NavPathStatus NavMesh::findPath(const vec3& from, const vec3& to, std::vector<vec3>& out) const {
    out.clear();
    if (!data_ || !finite(from) || !finite(to)) return NavPathStatus::Invalid;
    const dtNavMeshQuery& q = *data_->query();
    const dtQueryFilter* filter = &data_->filter();
    const vec3 ext = searchExtents();
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (dtStatusFailed(q.findNearestPoly(&from.x, &ext.x, filter, &startRef, start)) || !startRef)
        return NavPathStatus::Invalid;
    if (dtStatusFailed(q.findNearestPoly(&to.x, &ext.x, filter, &endRef, end)) || !endRef)
        return NavPathStatus::Invalid;

    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    dtStatus status = q.findPath(startRef, endRef, start, end, filter, polys, &npolys, kMaxPathPolys);
    if (dtStatusFailed(status) || npolys == 0) return NavPathStatus::Invalid;
    // With radius 0.5, a `to` lying 1.5 beside the mesh is still found by the search box, but 2.25
    // exceeds 0.25, so the path to its snapped point is Partial.
    bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || dtStatusDetail(status, DT_BUFFER_TOO_SMALL) ||
                   polys[npolys - 1] != endRef || !isSamePlace(to, vec3(end[0], end[1], end[2]));
    float target[3] = {end[0], end[1], end[2]};
    // The straight path has to end on the last polygon of the chain, so when the chain stops short
    // the target becomes that polygon's point closest to the wanted end.
    if (polys[npolys - 1] != endRef) q.closestPointOnPoly(polys[npolys - 1], end, target, nullptr);

    float corners[kMaxCorners * 3];
    int ncorners = 0;
    status =
        q.findStraightPath(start, target, polys, npolys, corners, nullptr, nullptr, &ncorners, kMaxCorners);
    if (dtStatusFailed(status) || ncorners == 0) return NavPathStatus::Invalid;
    if (dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) partial = true;
    out.reserve(size_t(ncorners));
    for (int i = 0; i < ncorners; ++i)
        out.emplace_back(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]);
    return partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

} // namespace tf
