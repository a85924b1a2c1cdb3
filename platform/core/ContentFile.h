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

/// Reads and parses a content file; never throws.
JsonFile readJsonFile(const std::filesystem::path& path);
/// Parses JSON text (comments allowed); `name` goes into the error text.
JsonFile parseJsonText(const std::string& text, const std::string& name);

} // namespace tf
