// A bot run that cannot do what it was asked says why and ends with a failing exit code, so a
// script or CI never reads it as a win.
#include "support/RunApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tf {
namespace {

struct EndCase {
    const char* name;
    const char* level;
    const char* says;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class BotRunEnds : public testing::TestWithParam<EndCase> {};

TEST_P(BotRunEnds, WithTheReasonAndAFailingExitCode) {
    const EndCase& c = GetParam();
    testsupport::TempDir dir; // a fresh player: only level 1 is open
    testsupport::AppRun run = testsupport::runGame({"--headless", "--autoplay", "--autoplay-level", c.level, "--frame-dt",
                                                    "0.02", "--data-dir", (dir.path / "data").string()});
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_NE(run.out.find(std::string("autoplay: level ") + c.level + ": " + c.says + "; giving up"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("autoplay: 0 of 0 levels won"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Asked, BotRunEnds,
                         testing::Values(EndCase{"ALockedLevel", "5", "the level is locked: win the levels before it first"},
                                         EndCase{"NoSuchLevel", "13", "the level selection has no such level"}),
                         [](const testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

} // namespace
} // namespace tf
