// What a player on a machine without a GPU sees: the biggest level in a 1280x720 window on a
// display server of the test's own (drawn by the software rasterizer), with the frame-time
// governor free to trade looks for speed, holds 30 frames a second once it has settled.
// It plays the game as players get it, the optimised build beside this one (build/triform,
// which ./test makes first), for about half a minute; without that build it is skipped.
#include "support/PrivateXServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tf {
namespace {

/// Runs a command and returns what it printed on stdout.
std::string output(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

TEST(FrameRate, LevelTwelveHoldsThirtyFramesASecondInAWindowOnceTheGovernorHasSettled) {
    const std::filesystem::path game = std::filesystem::absolute("build/triform");
    if (!std::filesystem::exists(game)) GTEST_SKIP() << "no optimised build at " << game;
    testsupport::PrivateXServer x{"1280x720x24"};
    if (!x.start()) GTEST_SKIP() << "no Xvfb to stand in for a display";
    testsupport::TempDir data{"triform-frame-rate"};
    const std::string run = "env DISPLAY=" + x.display + " SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null " + game.string() +
                            " --data-dir " + data.path.string() + " ";
    output(run + "store set currentLevel int 12");
    const std::string out = output(run + "--scene 1 --frames 900 --stats --stats-after 5 2>/dev/null");
    const size_t at = out.find("frame time ms: p50 ");
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_LE(std::atof(out.c_str() + at + 19), 33.0) << out;
    EXPECT_NE(out.find("quality levels used: Full"), std::string::npos) << out;
}

} // namespace
} // namespace tf
