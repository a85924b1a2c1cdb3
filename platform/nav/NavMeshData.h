#pragma once
// Private to platform/nav: the Detour objects behind a NavMesh handle.
#include "platform/nav/NavBuildSettings.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tf {

class NavMeshData {
  public:
    /// Detour mesh data (one solo tile) as produced by the bake; checks its layout before
    /// handing it to Detour, so a damaged cache file is refused instead of read out of bounds.
    static std::shared_ptr<NavMeshData> create(const std::vector<uint8_t>& tile,
                                               const NavBuildSettings& settings, uint64_t inputHash,
                                               std::string& error);
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    dtNavMesh* mesh() const { return mesh_; }
    dtNavMeshQuery* query() const { return query_; }
    const dtQueryFilter& filter() const { return filter_; }
    const NavBuildSettings& settings() const { return settings_; }
    uint64_t inputHash() const { return inputHash_; }
    uint64_t contentHash() const { return contentHash_; }
    int polygonCount() const { return polygons_; }

  private:
    NavMeshData() = default;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtQueryFilter filter_;
    NavBuildSettings settings_;
    uint64_t inputHash_ = 0;
    uint64_t contentHash_ = 0;
    int polygons_ = 0;
};

/// 64-bit hash of a byte range, continuing from `seed` (deterministic, endian-fixed input).
uint64_t navHashBytes(const void* data, size_t size, uint64_t seed);

} // namespace tf
