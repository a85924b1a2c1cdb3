#pragma once
// Reading content files: JSON with comments, errors named by file, line and column.
#include "platform/core/Codec.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tf {

struct JsonFile {
    std::optional<Json> value;
    std::string error; // "file: line L, column C: what was wrong" when value is empty
};

/// Lists and objects nest at most this deep in a content file.
inline constexpr int kMaxJsonDepth = 256;

/// Reads and parses a content file; never throws. A folder, an unreadable file and nesting
/// past kMaxJsonDepth are refused with their own message.
JsonFile readJsonFile(const std::filesystem::path& path);
/// Parses JSON text (comments allowed); `name` goes into the error text.
JsonFile parseJsonText(const std::string& text, const std::string& name);

} // namespace tf
