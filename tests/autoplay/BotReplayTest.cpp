// A level the bot played from the menu, recorded with --record-input, replays with --input to
// the same state.
#include "platform/core/Log.h"
#include "support/RunApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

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

TEST(BotReplay, ARecordingReplaysAloneAndRefusesOptionsThatContradictIt) {
    testsupport::TempDir dir;
    std::string recording = (dir.path / "bot.input").string(), data = (dir.path / "a").string();
    // A player with cash and an opened level 2: the replay must start from the same saves.
    ASSERT_EQ(testsupport::runGame({"--data-dir", data, "store", "set", "Cash", "int", "700"}).code, 0);
    ASSERT_EQ(testsupport::runGame({"--data-dir", data, "store", "set", "levelComplete", "int", "2"}).code, 0);
    testsupport::AppRun played = testsupport::runGame(
        {"--headless", "--autoplay", "--autoplay-level", "2", "--frame-dt", "0.02", "--seed", "7", "--state-hash",
         "--data-dir", data, "--record-input", recording});
    ASSERT_EQ(played.code, 0) << played.out;
    EXPECT_NE(played.out.find("autoplay summary: skill: person\n"), std::string::npos) << played.out;
    std::string hash = played.after("state hash ", 16);
    ASSERT_EQ(hash.size(), 16u);

    // Nothing but the recording: its own options, saves and length. The player's own saves
    // (the data folder of this run, here) are left as they were.
    ::setenv("XDG_DATA_HOME", (dir.path / "home").string().c_str(), 1);
    testsupport::AppRun alone = testsupport::runGame({"--headless", "--input", recording, "--state-hash"});
    EXPECT_EQ(alone.code, 0) << alone.out;
    EXPECT_EQ(alone.after("state hash ", 16), hash);
    EXPECT_EQ(alone.after("ran "), played.after("ran "));
    EXPECT_EQ(testsupport::runGame({"store", "get", "Cash"}).out, "");

    // Options that agree with it are fine; one that contradicts it is refused, naming it.
    EXPECT_EQ(testsupport::runGame({"--headless", "--input", recording, "--seed", "7", "--frame-dt", "0.02"}).code, 0);
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    const Case cases[] = {{{"--seed", "8"}, "--seed 8 contradicts the recording's 7"},
                          {{"--frame-dt", "0.05"}, "--frame-dt 0.05 contradicts the recording's 0.02"},
                          {{"--scene", "1"}, "--scene 1 contradicts the recording's 0"},
                          {{"--autoplay"}, "--autoplay: a recording replays the input it holds"}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--input", recording};
        args.insert(args.end(), c.args.begin(), c.args.end());
        LogCapture log;
        EXPECT_EQ(testsupport::runGame(args).code, 2) << c.named;
        EXPECT_EQ(log.count(c.named), 1) << c.named;
    }
    ::unsetenv("XDG_DATA_HOME");
}

} // namespace
} // namespace tf
