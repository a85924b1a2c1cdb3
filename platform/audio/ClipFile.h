#pragma once
// A content file of clip descriptions: one JSON object mapping clip names to descriptions
// (// comments allowed). A bad clip is skipped with one error line; the others still load.
#include "platform/audio/AudioClip.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace tf {

struct ClipFileResult {
    std::vector<AudioClip> clips;    // sorted by name
    std::vector<std::string> errors; // one per skipped clip, or one for an unreadable file
};

/// Synthesises every good clip in order while the file's total work stays within `budget`
/// samples (see ClipDescription::synthesisSamples); the clips past it are skipped with an error.
ClipFileResult synthesizeClips(const nlohmann::json& doc, const std::string& source,
                               double budget = 32'000'000);
/// Reads and synthesises a file; every error is also logged (one line each).
ClipFileResult loadClipFile(const std::filesystem::path& path);

} // namespace tf
