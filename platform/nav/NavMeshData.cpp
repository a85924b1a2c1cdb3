/*
 * Turns a packed tile into a ready Detour mesh with its query object, and supplies the hash used
 * for cache checks. create compares the tile's header with its real length before Detour sees it,
 * then builds the object step by step. From the first allocation on, a failed step returns null
 * and lets the destructor release what the object already owns.
 */
#include "platform/nav/NavMeshData.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCommon.h>

#include <cstring>

namespace tf {

namespace {

// Size of the query's node pool; a path search that uses it up ends with a partial result.
constexpr int kQueryNodes = 4096;

// Each step can be undone, so two different inputs never give the same output; the shifts carry
// high bits down and the multiplications carry low bits up.
uint64_t fmix(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ULL;
    k ^= k >> 33;
    return k;
}

// The byte size the tile header's counts imply, laid out as dtCreateNavMeshData lays it out;
// -1 when a count is negative or absurd.
long long expectedTileSize(const dtMeshHeader& h) {
    const int counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
    // The cap of 16,777,216 per count keeps the 64-bit sum below far from overflow. The -1 can
    // never equal a real tile size, so create refuses such a header.
    for (int c : counts)
        if (c < 0 || c > (1 << 24)) return -1;
    // Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
    auto align = [](long long x) { return (x + 3) & ~3LL; };
    return align(sizeof(dtMeshHeader)) + align(sizeof(float) * 3LL * h.vertCount) +
           align(sizeof(dtPoly) * (long long)h.polyCount) +
           align(sizeof(dtLink) * (long long)h.maxLinkCount) +
           align(sizeof(dtPolyDetail) * (long long)h.detailMeshCount) +
           align(sizeof(float) * 3LL * h.detailVertCount) + align(4LL * h.detailTriCount) +
           align(sizeof(dtBVNode) * (long long)h.bvNodeCount) +
           align(sizeof(dtOffMeshConnection) * (long long)h.offMeshConCount);
}

} // namespace

uint64_t navHashBytes(const void* data, size_t size, uint64_t seed) {
    auto p = static_cast<const uint8_t*>(data);
    // Mixing in the full length tells apart inputs that differ only in trailing zero bytes, which
    // the zero-padded tail would otherwise hide.
    uint64_t h = fmix(seed ^ (uint64_t(size) * 0x9E3779B97F4A7C15ULL));
    for (; size >= 8; size -= 8, p += 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ fmix(w)) * 0x100000001b3ULL + 0x9E3779B97F4A7C15ULL;
    }
    uint64_t tail = 0;
    // size is now the remainder, 0 to 7: 20 bytes give two full words and a 4-byte tail.
    std::memcpy(&tail, p, size);
    return fmix(h ^ fmix(tail ^ size));
}

std::shared_ptr<NavMeshData> NavMeshData::create(const std::vector<uint8_t>& tile,
                                                 const NavBuildSettings& settings, uint64_t inputHash,
                                                 std::string& error) {
    if (tile.size() < sizeof(dtMeshHeader)) {
        error = "mesh data is truncated";
        return nullptr;
    }
    dtMeshHeader header;
    std::memcpy(&header, tile.data(), sizeof header);
    if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION) {
        error = "mesh data has the wrong format or version";
        return nullptr;
    }
    if (expectedTileSize(header) != (long long)tile.size() || header.polyCount == 0) {
        error = "mesh data sizes do not match its header";
        return nullptr;
    }
    std::shared_ptr<NavMeshData> out(new NavMeshData());
    out->settings_ = settings;
    out->inputHash_ = inputHash;
    // Seed 0 makes this depend on the tile's bytes alone, unlike the input hash, which the caller
    // supplies.
    out->contentHash_ = navHashBytes(tile.data(), tile.size(), 0);
    out->polygons_ = header.polyCount;
    // Detour links the tile in place and frees it with the mesh, so it gets its own copy.
    auto* copy = static_cast<unsigned char*>(dtAlloc(int(tile.size()), DT_ALLOC_PERM));
    if (!copy) {
        error = "out of memory";
        return nullptr;
    }
    std::memcpy(copy, tile.data(), tile.size());
    out->mesh_ = dtAllocNavMesh();
    if (!out->mesh_ || dtStatusFailed(out->mesh_->init(copy, int(tile.size()), DT_TILE_FREE_DATA))) {
        // A tile Detour refused is still ours to free.
        dtFree(copy);
        error = "Detour refused the mesh data";
        return nullptr;
    }
    // The mesh now owns the copy, so the failure below must not free it again.
    out->query_ = dtAllocNavMeshQuery();
    if (!out->query_ || dtStatusFailed(out->query_->init(out->mesh_, kQueryNodes))) {
        error = "could not set up mesh queries";
        return nullptr;
    }
    return out;
}

NavMeshData::~NavMeshData() {
    // The query points into the mesh, so it goes first. Either pointer may still be null after a
    // failed create, which Detour's free functions accept.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

} // namespace tf
