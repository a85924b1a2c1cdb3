#pragma once
// Where the game keeps its saved settings and its log.
#include <filesystem>
#include <optional>
#include <string>

namespace tf {

struct DataDirResult {
    std::filesystem::path path; // empty when error is set
    std::string error;          // why no folder could be had, ready for the player
    bool ok() const { return error.empty(); }
};

/// The data folder: `override` (--data-dir) when given, else $XDG_DATA_HOME/triform when that
/// variable is set to an absolute path, else $HOME/.local/share/triform. Missing folders on
/// the way are created readable by their owner only (0700); existing ones are left as they
/// are. Never throws.
DataDirResult resolveDataDir(const std::optional<std::filesystem::path>& override);

} // namespace tf
