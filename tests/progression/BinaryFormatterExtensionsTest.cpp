/*
 * Checks that a list of flags survives the trip into Base64 text and back, and that damaged text
 * is refused with a reason instead of a value. One known record of three flags is the base for
 * most tests: they compare against it, patch single fields of it by byte offset, or cut it short.
 * The offsets used below hold for that layout, so a change to the sample bytes means changing them
 * too.
 */
#include "progression/BinaryFormatterExtensions.h"

#include "platform/core/Base64.h"

#include <gtest/gtest.h>

#include <random>

namespace tf {
namespace {

using Ext = BinaryFormatterExtensions;
const char* const kThreeRobots = "AAEAAAD/////AQAAAAAAAAAPAQAAAAMAAAABAAEBCw==";
// The sample decoded: a header in bytes 0 to 16, the array record from 17 with its id at 18, its
// length at 22 and its element type at 26, then one byte per flag from 27, and the end byte 0x0B.
// The size is thus 28 plus the number of flags, 31 here.
const std::vector<uint8_t> kThreeRobotBytes = {
    0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x0F, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x01, 0x0B};

std::vector<uint8_t> bytesOf(const std::string& text) {
    return base64Decode(text).value();
}

TEST(BinaryFormatterExtensionsTest, ThreeRobotExample) {
    std::string text = Ext::SerializeToString(BinaryFormatter{}, {false, true, true});
    EXPECT_EQ(text, kThreeRobots);
    EXPECT_EQ(bytesOf(text), kThreeRobotBytes);
    auto back = Ext::DeserializeFromString(BinaryFormatter{}, kThreeRobots);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(*back.value, (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(back.error.empty());
}

TEST(BinaryFormatterExtensionsTest, EmptyArrayIs28Bytes) {
    std::string text = Ext::SerializeToString(BinaryFormatter{}, {});
    std::vector<uint8_t> bytes = bytesOf(text);
    ASSERT_EQ(bytes.size(), 28u);
    // The example with its length field zeroed and its three elements gone.
    std::vector<uint8_t> expected(kThreeRobotBytes.begin(), kThreeRobotBytes.begin() + 27);
    // Byte 22 is the low byte of the little-endian length. The other three are already zero, so
    // this alone turns 3 into 0.
    expected[22] = 0;
    expected.push_back(0x0B);
    EXPECT_EQ(bytes, expected);
    auto back = Ext::DeserializeFromString(BinaryFormatter{}, text);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_TRUE(back.value->empty());
}

// The fixed seed gives the same arrays on every run. Sizes 255 and 256 lie on either side of the
// point where the length needs a second byte, and 70000 needs a third.
TEST(BinaryFormatterExtensionsTest, RandomArraysRoundTrip) {
    std::mt19937 rng(7);
    for (size_t n : {1, 2, 5, 8, 64, 255, 256, 1000, 70000}) {
        std::vector<bool> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = rng() & 1;
        std::string text = Ext::SerializeToString(BinaryFormatter{}, v);
        EXPECT_EQ(bytesOf(text).size(), n + 28);
        auto back = Ext::DeserializeFromString(BinaryFormatter{}, text);
        ASSERT_TRUE(back.ok()) << n << ": " << back.error;
        EXPECT_EQ(*back.value, v);
    }
}

// Overwrites four bytes, low byte first, in its own copy, so the shared sample stays intact. Going
// through uint32_t makes the shifts well defined for negative values: -1 becomes four 0xFF bytes.
// The caller must keep at + 4 within the record.
std::string withInt32(std::vector<uint8_t> b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    return base64Encode(b);
}
std::string withByte(std::vector<uint8_t> b, size_t at, uint8_t v) {
    b[at] = v;
    return base64Encode(b);
}

TEST(BinaryFormatterExtensionsTest, MalformedRecordsAreRefusedWithAReason) {
    const auto& ok = kThreeRobotBytes;
    std::vector<uint8_t> longer = ok;
    longer.push_back(0x0B);
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // The length cases depend on the end byte. A length of 4 would just fit the four bytes left
    // after offset 27, but one of them is the end record, so it counts as past the data. A length
    // of 2 leaves the third flag where the end byte is expected. Byte 28 is reported as index 1
    // because the flags start at 27.
    const Case cases[] = {
        {"missing padding", "AAEAAAD/////AQAAAAAAAAAPAQAAAAMAAAABAAEBCw", "invalid Base64"},
        {"line break", "AAEAAAD/////AQAAAAAAAAAP\nAQAAAAMAAAABAAEBCw==", "invalid Base64"},
        {"not Base64 at all", "locked,owned", "invalid Base64"},
        {"empty text", "", "truncated"},
        {"stream header byte", withByte(ok, 0, 0x01), "bad header"},
        {"root id", withInt32(ok, 1, 2), "bad header"},
        {"header id", withInt32(ok, 5, 0), "bad header"},
        {"major version", withInt32(ok, 9, 2), "bad header"},
        {"minor version", withInt32(ok, 13, 1), "bad header"},
        {"other record type", withByte(ok, 17, 0x10), "not a boolean array"},
        {"array id", withInt32(ok, 18, 2), "not the root object"},
        {"array of int32", withByte(ok, 26, 0x08), "not a boolean array"},
        {"length past the data", withInt32(ok, 22, 4), "length past the data"},
        {"huge length", withInt32(ok, 22, INT32_MAX), "length past the data"},
        {"negative length", withInt32(ok, 22, -1), "negative length"},
        {"most negative length", withInt32(ok, 22, INT32_MIN), "negative length"},
        {"length short of the data", withInt32(ok, 22, 2), "missing message end"},
        {"element byte 2", withByte(ok, 28, 0x02), "bad element byte 0x02 at index 1"},
        {"element byte FF", withByte(ok, 27, 0xFF), "bad element byte"},
        {"other end record", withByte(ok, 30, 0x0A), "missing message end"},
        {"trailing bytes", base64Encode(longer), "trailing bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Ext::DeserializeFromString(BinaryFormatter{}, c.text);
        EXPECT_FALSE(r.value);
        // Matches a part of the message, so a reason may carry further detail such as the byte and
        // its index.
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    }
}

// Cuts the record to every length from 0 to 30 bytes. The reason depends on where the cut falls,
// so it just has to be present.
TEST(BinaryFormatterExtensionsTest, EveryTruncationIsRefused) {
    for (size_t n = 0; n < kThreeRobotBytes.size(); ++n) {
        std::vector<uint8_t> cut(kThreeRobotBytes.begin(), kThreeRobotBytes.begin() + static_cast<long>(n));
        auto r = Ext::DeserializeFromString(BinaryFormatter{}, base64Encode(cut));
        EXPECT_FALSE(r.value) << n;
        EXPECT_FALSE(r.error.empty()) << n;
    }
}

} // namespace
} // namespace tf
