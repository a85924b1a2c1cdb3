// With cash for a robot it lacks, the bot buys it in the garage and plays with it; with too
// little it only looks.
#include "support/RunApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tf {
namespace {

struct GarageCase {
    const char* name;
    const char* cash;
    bool buys;
    const char* cashAfter; // after the level's win pays 500
    const char* owned;     // the ownership record as `store list` shows it ("" when never written)
};

void PrintTo(const GarageCase& c, std::ostream* os) { *os << c.name; }

class BotGarage : public testing::TestWithParam<GarageCase> {};

TEST_P(BotGarage, BuysTheRobotItsCashPaysForAndChoosesIt) {
    const GarageCase& c = GetParam();
    testsupport::TempDir dir;
    std::string data = (dir.path / "data").string();
    ASSERT_EQ(testsupport::runGame({"--data-dir", data, "store", "set", "Cash", "int", c.cash}).code, 0);
    testsupport::AppRun run = testsupport::runGame(
        {"--headless", "--autoplay", "--autoplay-level", "1", "--frame-dt", "0.02", "--seed", "1", "--data-dir", data});
    ASSERT_EQ(run.code, 0);
    EXPECT_NE(run.out.find("autoplay: level 1 won"), std::string::npos) << run.out;
    // The second robot costs 1500 and the third 4000: more than the price buys, as much does not.
    EXPECT_EQ(run.out.find("autoplay: bought robot 2 for 1500 and chose it") != std::string::npos, c.buys) << run.out;
    EXPECT_EQ(run.out.find("bought robot 3"), std::string::npos) << run.out;

    testsupport::AppRun store = testsupport::runGame({"--data-dir", data, "store", "list"});
    EXPECT_NE(store.out.find(std::string("Cash\tint\t") + c.cashAfter + "\n"), std::string::npos) << store.out;
    EXPECT_EQ(store.out.find("myRobot\tint\t1\n") != std::string::npos, c.buys) << store.out;
    if (*c.owned) {
        EXPECT_NE(store.out.find(std::string("PlayerData\ttext\t") + c.owned + "\n"), std::string::npos) << store.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Cash, BotGarage,
                         testing::Values(GarageCase{"MoreThanThePrice", "2000", true, "1000", "false,false,true"},
                                         GarageCase{"ExactlyThePrice", "1500", false, "2000", ""}),
                         [](const testing::TestParamInfo<GarageCase>& i) { return std::string(i.param.name); });

} // namespace
} // namespace tf
