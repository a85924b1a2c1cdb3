// A level the bot played from the menu, recorded with --record-input, replays with --input to
// the same state.
#include "support/RunApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace tf {
namespace {

// The replay leaves out --autoplay, so the recording alone must bring the game through the menu
// and the level.
TEST(BotReplay, ABotPlayedLevelReplaysToTheSameStateHash) {
    testsupport::TempDir dir;
    std::string recording = (dir.path / "bot.input").string();
    testsupport::AppRun played = testsupport::runGame(
        {"--headless", "--autoplay", "--autoplay-level", "1", "--frame-dt", "0.02", "--seed", "5", "--state-hash",
         "--data-dir", (dir.path / "a").string(), "--record-input", recording});
    ASSERT_EQ(played.code, 0);
    ASSERT_NE(played.out.find("autoplay: level 1 won"), std::string::npos) << played.out;
    // The bot's run has no fixed length. The number after "ran " is cut at the next space and
    // becomes the replay's --frames.
    std::string frames = played.after("ran ");
    frames = frames.substr(0, frames.find(' '));
    ASSERT_FALSE(frames.empty());

    // The seed and frame step repeat those of the recorded run, while a separate data folder gives
    // the replay the same fresh start.
    testsupport::AppRun replayed =
        testsupport::runGame({"--headless", "--frames", frames, "--frame-dt", "0.02", "--seed", "5", "--state-hash",
                              "--data-dir", (dir.path / "b").string(), "--input", recording});
    ASSERT_EQ(replayed.code, 0);
    std::string hash = played.after("state hash ", 16);
    // Rules out a match between two missing hashes.
    ASSERT_EQ(hash.size(), 16u);
    EXPECT_EQ(replayed.after("state hash ", 16), hash);
    EXPECT_EQ(replayed.after("ran "), played.after("ran "));
}

} // namespace
} // namespace tf
