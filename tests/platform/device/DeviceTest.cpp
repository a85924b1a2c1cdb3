/*
 * Checks three things: reading total memory from text, deciding which addresses may be opened, and
 * switching quality levels with a change callback. Refusals are also checked in the log, so a
 * LogCapture has to exist before the call whose message it should see.
 */
#include "platform/core/AppServices.h"
#include "platform/core/Log.h"
#include "platform/device/SystemInfo.h"
#include "platform/device/UrlOpener.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(SystemInfo, MemTotalIsParsedInMegabytes) {
    // 16384000 kB / 1024 = 16000 MB. The MemFree line in front must be passed over, not taken as
    // the first number found.
    EXPECT_EQ(parseMemTotalMb("MemFree: 10 kB\nMemTotal:       16384000 kB\n"), 16000);
    EXPECT_EQ(parseMemTotalMb("MemTotal: lots\n"), 0);
    EXPECT_EQ(parseMemTotalMb("MemTotal: 2048 MB\n"), 0) << "an unknown unit is not guessed";
    EXPECT_EQ(parseMemTotalMb(""), 0);
    EXPECT_GT(readSystemMemoryMb(), 0);
}

TEST(UrlOpener, OnlyPlainWebAddressesReachTheOpener) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org", true},
        {"market://details?id=x", true},
        {"mailto:team@example.org", true},
        {"--help", false},                   // would be read as an option
        {"file:///etc/passwd", false},       // a local file
        {"https://a.org/x y", false},        // spaces split arguments in some openers
        {"https://a.org/\nrm", false},       // control characters
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (auto& c : cases) EXPECT_EQ(isOpenableUrl(c.url), c.ok) << c.url;
    LogCapture log;
    EXPECT_FALSE(openUrlWithDesktop("--version"));
    EXPECT_TRUE(log.contains("refused to open"));
}

TEST(Quality, LevelsAreSetByIndexAndOutOfRangeIsRefused) {
    AppServices app;
    app.setQualityLevels({"Low", "Medium", "High"}, 1);
    // -1 is not a level, so finding 2 here later proves that the callback ran.
    int heard = -1;
    bool heardExpensive = false;
    app.onQualityChanged([&](int level, bool expensive) {
        heard = level;
        heardExpensive = expensive;
    });
    EXPECT_EQ(app.qualityLevel(), 1);
    EXPECT_TRUE(app.setQualityLevel(2, true));
    EXPECT_EQ(heard, 2);
    EXPECT_TRUE(heardExpensive);
    LogCapture log;
    // Three levels give indexes 0 to 2, so 3 is the first past the end. The two refusals leave
    // level 2 in place and account for the two log lines counted below.
    EXPECT_FALSE(app.setQualityLevel(3));
    EXPECT_FALSE(app.setQualityLevel(-1));
    EXPECT_EQ(app.qualityLevel(), 2);
    EXPECT_EQ(log.count("does not exist"), 2);
}

} // namespace
} // namespace tf
