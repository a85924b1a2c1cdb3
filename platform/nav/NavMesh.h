#pragma once
// A baked navigation mesh and the queries on it. Baking runs the voxel pipeline over a
// NavGeometry; results are cached by a hash of the inputs, in this process and optionally
// in a directory on disk, so reloading a scene costs a lookup instead of a bake.
// A NavMesh is a cheap shared handle: copies name the same baked mesh. Queries on one mesh
// (and crowds on it) are for one thread at a time; baking is safe from any thread.
#include "platform/core/Math.h"
#include "platform/nav/NavBuildSettings.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tf {

class NavGeometry;
class NavMeshData;

enum class NavPathStatus { Complete, Partial, Invalid };
const char* navPathStatusName(NavPathStatus status);

struct NavPoint {
    bool found = false;
    vec3 point{0.f};
};

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<vec3> corners; // from the start to the end (or the nearest reachable point)
};

enum class NavBakeSource { Baked, MemoryCache, DiskCache, Shipped };

struct NavBakeResult;

class NavMesh {
  public:
    NavMesh() = default;

    /// Bakes (or fetches from the caches) the mesh for these inputs. On failure the result's
    /// mesh is empty and its error says what was wrong; nothing is thrown.
    static NavBakeResult bake(const NavGeometry& geometry, const NavBuildSettings& settings);
    /// The cache key: geometry bytes and settings, deterministic across runs.
    static uint64_t inputHash(const NavGeometry& geometry, const NavBuildSettings& settings);

    /// Where baked meshes are also kept between runs; empty (the default) turns that off.
    static void setCacheDirectory(const std::filesystem::path& directory);
    static std::filesystem::path cacheDirectory();
    /// Read-only folders of meshes baked with the game, looked in before the cache directory;
    /// a miss there bakes (and caches) as usual.
    static void setShippedDirectories(std::vector<std::filesystem::path> directories);
    /// The in-process cache (on by default) keeps the last few meshes baked or loaded.
    static void setMemoryCacheEnabled(bool on);
    static void clearMemoryCache();
    /// Full bakes run in this process (cache hits do not count); for tests.
    static uint64_t bakeCount();

    bool valid() const { return data_ != nullptr; }
    explicit operator bool() const { return valid(); }
    /// True when both handles name the same baked mesh.
    bool sameAs(const NavMesh& other) const { return data_ && data_ == other.data_; }
    uint64_t inputHash() const;
    /// Hash of the baked mesh itself: equal hashes mean byte-identical meshes.
    uint64_t contentHash() const;
    const NavBuildSettings& settings() const;
    int polygonCount() const;
    /// Half-extents of the box that path and destination queries search for the mesh.
    vec3 searchExtents() const;
    /// True when `snapped` (a point on the mesh) is close enough to `requested` to count as
    /// the same place: within the agent radius across and the agent height up or down.
    bool isSamePlace(const vec3& requested, const vec3& snapped) const;

    /// The closest point on the mesh inside the box of half-extents maxDistance around position.
    NavPoint nearestPoint(const vec3& position, float maxDistance) const;
    /// Corners of the shortest path. Partial when `to` is off the mesh or cannot be reached
    /// (the path then ends at the nearest reachable point); Invalid when either end has no
    /// mesh near it.
    NavPath findPath(const vec3& from, const vec3& to) const;
    /// The same into a kept list, whose memory is reused: the path's status, with `corners`
    /// left empty when Invalid.
    NavPathStatus findPath(const vec3& from, const vec3& to, std::vector<vec3>& corners) const;

  private:
    friend class NavCrowd;
    explicit NavMesh(std::shared_ptr<NavMeshData> data) : data_(std::move(data)) {}
    std::shared_ptr<NavMeshData> data_;
};

struct NavBakeResult {
    NavMesh mesh;      // empty on failure
    std::string error; // why the bake failed; empty on success
    NavBakeSource source = NavBakeSource::Baked;
    bool ok() const { return mesh.valid(); }
};

} // namespace tf
