// A run recorded with --record-input and replayed with --input ends in the same state.
#include "support/RunApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace tf {
namespace {

/// Runs the game; returns what it printed after "state hash ".
std::string runForHash(std::vector<std::string> args) {
    // The hash is printed only on request, so the flag is added here for every caller.
    args.push_back("--state-hash");
    testsupport::AppRun run = testsupport::runGame(args);
    EXPECT_EQ(run.code, 0);
    return run.after("state hash ", 16);
}

TEST(Replay, ARecordedRunOfTheGameplaySceneReplaysToTheSameStateHash) {
    // Each run gets its own data folder, so nothing the first one saves can influence the replay.
    testsupport::TempDir a, b;
    std::string script = (a.path / "script.txt").string();
    std::ofstream(script) << "frame 5 key w down\nframe 40 key w up\nframe 50 key space down\nframe 52 key space up\n"
                             "frame 60 click 640 360\nframe 70 device touch down 1 0.15 0.72\n"
                             "frame 90 device touch up 1 0.15 0.72\n";
    std::string recording = (a.path / "rec.txt").string();
    // Both runs must share the scene, the frame count and the seed, because only the input may
    // come from a different source. The script's last event is at frame 90, which leaves 150 more
    // frames for a difference to grow.
    std::vector<std::string> common = {"--headless", "--scene", "1", "--frames", "240", "--seed", "7"};

    auto first = common;
    first.insert(first.end(), {"--data-dir", (a.path / "d").string(), "--input", script, "--record-input", recording});
    std::string recorded = runForHash(first);
    auto again = common;
    again.insert(again.end(), {"--data-dir", (b.path / "d").string(), "--input", recording});
    std::string replayed = runForHash(again);
    // Without this length check, two runs that printed no hash would compare equal as empty
    // strings.
    ASSERT_EQ(recorded.size(), 16u);
    EXPECT_EQ(replayed, recorded);
}

} // namespace
} // namespace tf
