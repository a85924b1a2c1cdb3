#pragma once
// The robot ownership record kept under "PlayerData": a boolean array (element i true means
// robot i is still locked) in the binary object-stream layout, as Base64 text.
//
// Only the one layout the game writes is read back: the stream header, one single-dimensional
// Boolean array as the root object, one byte per element, the message end. Anything else is a
// decoding failure with a reason, including element bytes other than 0x00 and 0x01 (the
// writer never produces them, so such a record has been damaged or forged). Nothing throws.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

/// The formatter the operations take; it holds no state.
struct BinaryFormatter {};

class BinaryFormatterExtensions {
  public:
    struct DecodeResult {
        std::optional<std::vector<bool>> value; // set on success
        std::string error;                      // why the text was refused, otherwise empty
        bool ok() const { return value.has_value(); }
    };

    /// The record's bytes (value.size() + 28 of them) as Base64 text.
    static std::string SerializeToString(const BinaryFormatter& formatter, const std::vector<bool>& value);
    static DecodeResult DeserializeFromString(const BinaryFormatter& formatter, std::string_view text);
};

} // namespace tf
