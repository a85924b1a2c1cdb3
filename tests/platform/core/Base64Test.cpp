/*
 * Checks Base64 in both directions: known pairs, round trips over all byte values, and texts that
 * strict decoding must turn down with an empty result.
 */
#include "platform/core/Base64.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

std::vector<uint8_t> bytesOf(std::string_view s) {
    return {s.begin(), s.end()};
}

TEST(Base64Test, StandardVectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFB\xFF", "+/8="},
    };
    for (auto [plain, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(base64Encode(bytesOf(plain)), text);
        auto back = base64Decode(text);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, bytesOf(plain));
    }
}

TEST(Base64Test, EveryByteValueRoundTrips) {
    std::vector<uint8_t> all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<uint8_t>(i));
    // Three lengths in a row leave remainders 2, 0 and 1 when divided by 3, so each form of
    // padding is covered.
    for (size_t n : {size_t{254}, size_t{255}, size_t{256}}) {
        std::vector<uint8_t> part(all.begin(), all.begin() + static_cast<long>(n));
        EXPECT_EQ(base64Decode(base64Encode(part)), part);
    }
}

TEST(Base64Test, StrictDecodingRefuses) {
    // Refused are missing or surplus padding, whitespace, the URL alphabet's - and _, and unused
    // bits that aren't zero: "Zh==" would decode to the same byte as "Zg==".
    for (const char* bad : {"Zg", "Zg=", "Zm8", "Z===", "====", "Zh==", "Zm9=", "Zm9v\n", "Zm 9v", " Zm9v",
                            "Zm9v====", "Zg==Zg==", "Z=g=", "Zm-v", "Zm_v", "Zm9v=", "Zm9\x80"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(base64Decode(bad));
    }
}

} // namespace
} // namespace tf
