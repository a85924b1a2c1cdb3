/*
 * Finds baked navigation tiles by a 64-bit key, either in a short list of live meshes or in files
 * that carry a header and a checksum. The two lookups are separate: load does not fill the list,
 * so a caller that wants a loaded mesh kept passes it to remember. One mutex guards the
 * directories and the list, and it is released before file work starts, so slow reads and writes
 * don't hold up other threads. The mutex is not recursive, so a method must not call another
 * locking one while holding it.
 */
#include "platform/nav/NavMeshCache.h"

#include "platform/core/Log.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

namespace tf {

namespace {

// The file starts with this tag, then the key, the tile size and a checksum of the tile.
constexpr char kMagic[8] = {'T', 'F', 'N', 'A', 'V', 'M', 'S', '1'};
// 32 bytes: the tag, then three 64-bit fields at offsets 8, 16 and 24. store writes them in the
// order readFile picks them apart, so the two must change together.
constexpr size_t kHeaderSize = 8 + 3 * sizeof(uint64_t);
// Tested before a size read from a file is used to allocate memory. At 1 GiB it also fits the int
// sizes that NavMeshData::create passes to Detour.
constexpr uint64_t kMaxTileBytes = 1ULL << 30;

// Sixteen digits and the terminator fill the buffer exactly. Leading zeros keep the length fixed:
// 255 becomes 00000000000000ff.
std::string hex(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", (unsigned long long)v);
    return buf;
}

// Reads and checks a cache file; empty `why` and filled `tile` on success.
std::string readFile(const std::filesystem::path& path, uint64_t key, std::vector<uint8_t>& tile) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot be opened";
    char header[kHeaderSize];
    if (!in.read(header, kHeaderSize)) return "is truncated";
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return "is not a navigation mesh cache file";
    uint64_t fileKey, size, checksum;
    std::memcpy(&fileKey, header + 8, 8);
    std::memcpy(&size, header + 16, 8);
    std::memcpy(&checksum, header + 24, 8);
    // The name alone proves nothing: a renamed or copied file still carries the key it was written
    // for.
    if (fileKey != key) return "belongs to other inputs";
    if (size == 0 || size > kMaxTileBytes) return "has an impossible size";
    tile.resize(size_t(size));
    if (!in.read(reinterpret_cast<char*>(tile.data()), std::streamsize(size))) return "is truncated";
    if (in.peek() != std::char_traits<char>::eof()) return "has trailing bytes";
    // The key seeds the checksum, so store has to hash with the same seed.
    if (navHashBytes(tile.data(), tile.size(), key) != checksum) return "fails its checksum";
    return {};
}

} // namespace

NavMeshCache& NavMeshCache::instance() {
    static NavMeshCache cache;
    return cache;
}

void NavMeshCache::setDirectory(const std::filesystem::path& directory) {
    std::lock_guard lock(mutex_);
    directory_ = directory;
}

std::filesystem::path NavMeshCache::directory() const {
    std::lock_guard lock(mutex_);
    return directory_;
}

void NavMeshCache::setShippedDirectories(std::vector<std::filesystem::path> directories) {
    std::lock_guard lock(mutex_);
    shipped_ = std::move(directories);
}

std::vector<std::filesystem::path> NavMeshCache::shippedDirectories() const {
    std::lock_guard lock(mutex_);
    return shipped_;
}

void NavMeshCache::setMemoryEnabled(bool on) {
    std::lock_guard lock(mutex_);
    memoryEnabled_ = on;
    // Together with the early return in remember this keeps the list empty while memory is off, so
    // findInMemory need not test the flag.
    if (!on) recent_.clear();
}

void NavMeshCache::clearMemory() {
    std::lock_guard lock(mutex_);
    recent_.clear();
}

std::shared_ptr<NavMeshData> NavMeshCache::findInMemory(uint64_t key, const NavBuildSettings& settings) {
    std::lock_guard lock(mutex_);
    for (auto& m : recent_)
        if (m->inputHash() == key && m->settings() == settings) return m;
    return nullptr;
}

// The mesh must not be null. One with a known input hash takes over the old slot and its age;
// otherwise a ninth mesh pushes out the first. Lookups don't renew an entry, and an evicted mesh
// lives on while someone still holds its pointer.
void NavMeshCache::remember(const std::shared_ptr<NavMeshData>& mesh) {
    std::lock_guard lock(mutex_);
    if (!memoryEnabled_) return;
    for (auto& m : recent_)
        if (m->inputHash() == mesh->inputHash()) {
            m = mesh;
            return;
        }
    if (recent_.size() >= kMemoryEntries) recent_.erase(recent_.begin());
    recent_.push_back(mesh);
}

std::string NavMeshCache::fileName(uint64_t key) {
    return hex(key) + ".navmesh";
}

std::filesystem::path NavMeshCache::fileFor(uint64_t key) const {
    std::lock_guard lock(mutex_);
    if (directory_.empty()) return {};
    return directory_ / fileName(key);
}

std::shared_ptr<NavMeshData> NavMeshCache::load(uint64_t key, const NavBuildSettings& settings, bool* shipped) {
    std::vector<std::filesystem::path> candidates;
    for (const auto& dir : shippedDirectories())
        candidates.push_back(dir / fileName(key));
    const size_t shippedCount = candidates.size();
    if (auto own = fileFor(key); !own.empty()) candidates.push_back(own);
    for (size_t i = 0; i < candidates.size(); ++i) {
        const auto& path = candidates[i];
        std::error_code ec;
        // The error code overload doesn't throw; a path that cannot be examined is passed over as
        // if it were missing.
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        std::vector<uint8_t> tile;
        std::string why = readFile(path, key, tile);
        std::shared_ptr<NavMeshData> mesh;
        if (why.empty()) {
            std::string error;
            mesh = NavMeshData::create(tile, settings, key, error);
            if (!mesh) why = "holds unusable mesh data (" + error + ")";
        }
        if (mesh) {
            // Shipped folders fill the first slots: with two of them, indices 0 and 1 are shipped
            // and 2 is the cache directory. The flag is written only on success, so it keeps its
            // old value when load returns null.
            if (shipped) *shipped = i < shippedCount;
            return mesh;
        }
        log::warning("NavMesh: ignoring cache file ", path.string(), ": it ", why,
                     i + 1 < candidates.size() ? "; trying the next" : "; rebaking");
    }
    return nullptr;
}

void NavMeshCache::store(uint64_t key, const std::vector<uint8_t>& tile) {
    auto path = fileFor(key);
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        log::warning("NavMesh: cannot create cache directory ", path.parent_path().string(), ": ",
                     ec.message());
        return;
    }
    // Written beside the final name and renamed, so a reader never sees half a file.
    auto tmp = path;
    // The thread's hash in the name keeps threads that store the same key from writing into one
    // temporary file.
    tmp += ".tmp" + hex(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        uint64_t size = tile.size(), checksum = navHashBytes(tile.data(), tile.size(), key);
        out.write(kMagic, sizeof kMagic);
        out.write(reinterpret_cast<const char*>(&key), 8);
        out.write(reinterpret_cast<const char*>(&size), 8);
        out.write(reinterpret_cast<const char*>(&checksum), 8);
        out.write(reinterpret_cast<const char*>(tile.data()), std::streamsize(tile.size()));
        // Also catches a failed open or an earlier failed write, since the stream keeps its error
        // state.
        if (!out.flush()) {
            log::warning("NavMesh: cannot write cache file ", tmp.string());
            out.close();
            std::filesystem::remove(tmp, ec);
            return;
        }
    }
    // The stream was closed at the end of the block above, so the file is complete and no longer
    // open here. An existing file of that name is replaced.
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        log::warning("NavMesh: cannot write cache file ", path.string(), ": ", ec.message());
        std::filesystem::remove(tmp, ec);
    }
}

} // namespace tf
