#pragma once
// Clips synthesised ahead of time: a bank file holds every clip of one clip file, made at
// build time (tools/ClipBake.cpp) and shipped with the content, so that a start loads the
// samples instead of synthesising them. The bank names the clip file it was made from by a
// key of that file's bytes: a bank whose key differs is stale and is not used.
//
// Layout (little-endian): "TFCLIPS1", u64 key, u32 clip count, then per clip: u32 name
// length, the name, i32 sample rate, u8 loop hint, u32 sample count, the samples (i16).
#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tf {

/// The key of a clip file: FNV-1a over its bytes; nullopt when it cannot be read.
std::optional<uint64_t> clipSourceKey(const std::filesystem::path& clipFile);

/// Writes a bank (through a temporary file, so a failed write leaves any old bank whole).
bool writeClipBank(const std::filesystem::path& bank, uint64_t key, const std::vector<AudioClip>& clips,
                   std::string& error);

struct ClipBankRead {
    std::vector<AudioClip> clips;
    bool stale = false; // read fine, but made from another version of the clip file
    std::string error;  // why it could not be read; empty when it was (or is only stale)
};
/// Reads a bank made from the clip file whose key is `key`.
ClipBankRead readClipBank(const std::filesystem::path& bank, uint64_t key);

} // namespace tf
