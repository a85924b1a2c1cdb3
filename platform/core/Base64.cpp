/*
 * Turns bytes into Base64 text and back, three bytes to four characters at a time through a 24-bit
 * integer. The decoder looks characters up in a reverse table built at compile time from the
 * encoder's alphabet, so the two can't drift apart.
 */
#include "platform/core/Base64.h"

#include <array>

namespace tf {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> makeReverse() {
    std::array<int8_t, 256> r{};
    for (auto& v : r)
        v = -1;
    for (int i = 0; i < 64; ++i)
        r[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return r;
}
constexpr std::array<int8_t, 256> kReverse = makeReverse();

} // namespace

std::string base64Encode(std::span<const uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One leftover byte 0x4D gives v = 0x4D0000, six-bit values 19 and 16, and so "TQ==".
        uint32_t v = uint32_t{bytes[i]} << 16;
        if (rest == 2) v |= uint32_t{bytes[i + 1]} << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t pad = 0;
    // A non-empty text has at least 4 characters here, so size() - 2 is in range.
    if (!text.empty() && text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        size_t used = last ? 4 - pad : 4; // significant characters in this quantum
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            int8_t d = 0;
            if (k < used) {
                d = kReverse[static_cast<uint8_t>(text[i + k])];
                if (d < 0) return std::nullopt; // includes "=" anywhere but the padding
            }
            // Padding shifts in zeros, keeping the bytes at the same positions in v.
            v = (v << 6) | static_cast<uint32_t>(d);
        }
        out.push_back(static_cast<uint8_t>(v >> 16));
        if (used >= 3) out.push_back(static_cast<uint8_t>(v >> 8));
        if (used == 4) out.push_back(static_cast<uint8_t>(v));
        // The bits a padded quantum drops must be zero, or two texts would mean the same bytes.
        if (used == 2 && (v & 0xFFFF) != 0) return std::nullopt;
        // For example "TR==" gives 0x4D1000: the byte is 0x4D, but a stray bit remains.
        if (used == 3 && (v & 0xFF) != 0) return std::nullopt;
    }
    return out;
}

} // namespace tf
