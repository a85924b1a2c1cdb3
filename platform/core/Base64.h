#pragma once
// Base64 with the standard alphabet and "=" padding (RFC 4648). Decoding is strict: no
// whitespace, no missing padding, no stray bits, so every accepted text is the one the
// encoder would write for those bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

std::string base64Encode(std::span<const uint8_t> bytes);
/// Nothing for text that is not canonical Base64 (the empty text decodes to no bytes).
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);

} // namespace tf
