#pragma once
// Private to platform/nav: the process-wide bake cache, in memory, in read-only folders of
// meshes baked with the build, and in a writable directory.
#include "platform/nav/NavMeshData.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace tf {

class NavMeshCache {
  public:
    static NavMeshCache& instance();

    void setDirectory(const std::filesystem::path& directory);
    std::filesystem::path directory() const;
    /// Read-only folders looked in before the directory (meshes shipped with the game).
    void setShippedDirectories(std::vector<std::filesystem::path> directories);
    std::vector<std::filesystem::path> shippedDirectories() const;
    void setMemoryEnabled(bool on);
    void clearMemory();

    /// A mesh baked or loaded earlier in this process from the same inputs, or null.
    std::shared_ptr<NavMeshData> findInMemory(uint64_t key, const NavBuildSettings& settings);
    void remember(const std::shared_ptr<NavMeshData>& mesh);
    /// The mesh stored on disk for this key, or null: a missing file silently, a damaged
    /// one with a log line (the caller rebakes and overwrites it). `shipped` tells whether it
    /// came from a shipped folder.
    std::shared_ptr<NavMeshData> load(uint64_t key, const NavBuildSettings& settings, bool* shipped = nullptr);
    void store(uint64_t key, const std::vector<uint8_t>& tile);
    /// The file a key is kept in; empty when there is no cache directory.
    std::filesystem::path fileFor(uint64_t key) const;
    /// The name of a key's file inside any of the folders.
    static std::string fileName(uint64_t key);

  private:
    static constexpr size_t kMemoryEntries = 8;
    mutable std::mutex mutex_;
    std::filesystem::path directory_;
    std::vector<std::filesystem::path> shipped_;
    bool memoryEnabled_ = true;
    std::vector<std::shared_ptr<NavMeshData>> recent_; // oldest first
};

} // namespace tf
