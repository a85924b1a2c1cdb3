// The bot, held to a person's limits, wins every level of the shipped game on three seeds with
// 15% of the level's clock to spare, each level and seed in a test (and so a process) of its own. The frame step is the physics step, so
// that every frame runs exactly one physics step between two looks of the bot, as at 50 frames a
// second: a longer step would run two physics steps in some frames and so change what the
// per-frame game code (the AI, the launchers, the controls) sees; a shorter one only costs time.
#include "platform/core/ContentFile.h"
#include "support/RunApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>

namespace tf {
namespace {

constexpr int kShippedLevels = 12;
constexpr const char* kFrameStep = "0.02";
constexpr int kLeastLeftPercent = 15; // of the level's clock, left when the bot has won

/// The level records of the shipped gameplay scene.
int levelRecords() {
    JsonFile scene = readJsonFile(std::string(TRIFORM_SOURCE_DIR) + "/content/scenes/game.json");
    if (!scene.value) return -1;
    for (const Json& e : (*scene.value)["entities"])
        if (e.contains("components") && e["components"].contains("GameManager"))
            return int(e["components"]["GameManager"]["levels"].size());
    return -1;
}

TEST(BotLevels, CoverEveryLevelOfTheShippedGame) {
    EXPECT_EQ(levelRecords(), kShippedLevels);
}

/// A level and the seed of the run that plays it.
class BotWins : public testing::TestWithParam<std::tuple<int, int>> {};

// With a person's limits (its default): it acts on what it sees a quarter of a second late,
// aims a little off and moves its hands at most ten times a second.
TEST_P(BotWins, TheLevelAsAPersonCanWithTimeToSpare) {
    const auto [level, seed] = GetParam();
    testsupport::TempDir dir;
    std::string data = (dir.path / "data").string();
    // Progress as a player's who has opened every level.
    ASSERT_EQ(testsupport::runGame({"--data-dir", data, "store", "set", "levelComplete", "int",
                                    std::to_string(kShippedLevels)}).code, 0);
    testsupport::AppRun run = testsupport::runGame({"--headless", "--autoplay", "--autoplay-level", std::to_string(level),
                                                    "--frame-dt", kFrameStep, "--seed", std::to_string(seed),
                                                    "--data-dir", data});
    EXPECT_NE(run.out.find("autoplay summary: skill: person\n"), std::string::npos) << run.out;
    // The level's result line (the others are its start and its progress).
    std::string result, head = "autoplay: level " + std::to_string(level) + " ";
    for (size_t at = run.out.find(head); at != std::string::npos; at = run.out.find(head, at + 1)) {
        std::string line = run.out.substr(at + head.size(), run.out.find('\n', at) - at - head.size());
        if (line != "started" && line.find('|') == std::string::npos) result = line;
    }
    int left = -1, clock = 0;
    ASSERT_EQ(std::sscanf(result.c_str(), "won, time left %d s of %d", &left, &clock), 2)
        << "level " << level << ": " << (result.empty() ? "no result" : result) << "\n" << run.out;
    EXPECT_GE(left * 100, clock * kLeastLeftPercent)
        << "level " << level << " won with " << left << " s of " << clock << " left\n" << run.out;
    EXPECT_EQ(run.code, 0) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, BotWins, testing::Combine(testing::Range(1, kShippedLevels + 1), testing::Values(1, 2, 3)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& i) {
                             return "Level" + std::to_string(std::get<0>(i.param)) + "Seed" +
                                    std::to_string(std::get<1>(i.param));
                         });

} // namespace
} // namespace tf
