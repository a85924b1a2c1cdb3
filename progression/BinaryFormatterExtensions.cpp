/*
 * Converts a boolean array to Base64 text and back over one fixed binary layout. SerializeToString
 * writes the header, the array record and the end byte; DeserializeFromString decodes the text and
 * walks the same sequence through Reader, which holds the position and the first error. The result
 * carries either the value or that error. Writer and reader must change together, because the
 * reader accepts only the byte sequence the writer produces.
 */
#include "progression/BinaryFormatterExtensions.h"

#include "platform/core/Base64.h"

#include <cstdint>

namespace tf {
namespace {

// Record types and the one primitive type of the layout.
constexpr uint8_t kStreamHeader = 0x00;
constexpr uint8_t kArrayOfPrimitive = 0x0F;
constexpr uint8_t kBooleanType = 0x01;
constexpr uint8_t kMessageEnd = 0x0B;
constexpr int32_t kRootId = 1;

// Writes the least significant byte first on any machine: 3 goes out as 03 00 00 00. The unsigned
// copy keeps the shifts simple for negative values, so -1 becomes four FF bytes.
void putInt32(std::vector<uint8_t>& out, int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

/// Reads the stream front to back; the first problem met becomes the error.
class Reader {
  public:
    // Only a reference is kept, so the byte vector must outlive the reader.
    explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    bool byte(uint8_t& out) {
        if (pos_ >= bytes_.size()) return truncated();
        out = bytes_[pos_++];
        return true;
    }
    bool int32(int32_t& out) {
        // pos_ never passes the size, so this subtraction cannot wrap round.
        if (bytes_.size() - pos_ < 4) return truncated();
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= uint32_t{bytes_[pos_ + i]} << (8 * i);
        pos_ += 4;
        out = static_cast<int32_t>(u);
        return true;
    }
    bool expectByte(uint8_t want, const char* what) {
        uint8_t b = 0;
        if (!byte(b)) return false;
        // byte() has already moved past the byte, hence the -1 to report the offset it was read
        // from.
        return b == want ||
               fail(std::string(what) + " (byte " + hex(b) + " at offset " + std::to_string(pos_ - 1) + ")");
    }
    bool expectInt32(int32_t want, const char* what) {
        int32_t v = 0;
        if (!int32(v)) return false;
        return v == want || fail(std::string(what) + " (" + std::to_string(v) + " at offset " +
                                 std::to_string(pos_ - 4) + ")");
    }
    size_t pos() const { return pos_; }
    size_t left() const { return bytes_.size() - pos_; }
    bool fail(std::string why) {
        // The first reason is kept, and the false result lets a caller end a condition with this
        // call.
        if (error_.empty()) error_ = std::move(why);
        return false;
    }
    const std::string& error() const { return error_; }

    static std::string hex(uint8_t b) {
        const char* digits = "0123456789ABCDEF";
        return std::string("0x") + digits[b >> 4] + digits[b & 15];
    }

  private:
    bool truncated() { return fail("truncated after " + std::to_string(bytes_.size()) + " bytes"); }

    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
    std::string error_;
};

} // namespace

std::string BinaryFormatterExtensions::SerializeToString(const BinaryFormatter&,
                                                         const std::vector<bool>& value) {
    std::vector<uint8_t> out;
    // The 28 fixed bytes are 17 for the header (1 + 4 * 4), 10 for the array record before its
    // elements (1 + 4 + 4 + 1) and 1 for the message end; three elements give 31.
    out.reserve(value.size() + 28);
    out.push_back(kStreamHeader);
    putInt32(out, kRootId);
    putInt32(out, -1); // header id
    putInt32(out, 1);  // major version
    putInt32(out, 0);  // minor version
    out.push_back(kArrayOfPrimitive);
    putInt32(out, kRootId);
    putInt32(out, static_cast<int32_t>(value.size()));
    out.push_back(kBooleanType);
    for (bool b : value)
        out.push_back(b ? 1 : 0);
    out.push_back(kMessageEnd);
    return base64Encode(out);
}

BinaryFormatterExtensions::DecodeResult
BinaryFormatterExtensions::DeserializeFromString(const BinaryFormatter&, std::string_view text) {
    DecodeResult result;
    std::optional<std::vector<uint8_t>> bytes = base64Decode(text);
    if (!bytes) {
        result.error = "invalid Base64";
        return result;
    }
    Reader in(*bytes);
    int32_t length = 0;
    // The order mirrors the writer, and the chain stops at the first mismatch, so nothing is read
    // from a wrong position.
    bool ok = in.expectByte(kStreamHeader, "bad header: not a stream header") &&
              in.expectInt32(kRootId, "bad header: root id") && in.expectInt32(-1, "bad header: header id") &&
              in.expectInt32(1, "bad header: major version") &&
              in.expectInt32(0, "bad header: minor version") &&
              in.expectByte(kArrayOfPrimitive, "not a boolean array: record type") &&
              in.expectInt32(kRootId, "not the root object: array id") && in.int32(length) &&
              in.expectByte(kBooleanType, "not a boolean array: element type");
    // Tested before the cast to size_t below, which would turn -1 into a huge count and report a
    // different reason.
    if (ok && length < 0) ok = in.fail("negative length " + std::to_string(length));
    // The elements and the message end must fit in what is left. Checked before anything is
    // allocated, so a forged length cannot ask for gigabytes.
    if (ok && static_cast<size_t>(length) >= in.left())
        ok = in.fail("length past the data (" + std::to_string(length) + " elements, " +
                     std::to_string(in.left()) + " bytes left)");
    // From here the length is known to fit: with 5 bytes left, at most 4 elements pass, the fifth
    // byte being the message end.
    std::vector<bool> value;
    if (ok) {
        value.reserve(static_cast<size_t>(length));
        for (int32_t i = 0; ok && i < length; ++i) {
            uint8_t b = 0;
            // The result can be ignored because the length test has already proved that the byte
            // is there.
            in.byte(b);
            if (b > 1) ok = in.fail("bad element byte " + Reader::hex(b) + " at index " + std::to_string(i));
            value.push_back(b == 1);
        }
    }
    ok = ok && in.expectByte(kMessageEnd, "missing message end");
    if (ok && in.left() > 0) ok = in.fail(std::to_string(in.left()) + " trailing bytes");
    if (ok)
        result.value = std::move(value);
    else
        result.error = in.error();
    return result;
}

} // namespace tf
