// The sandbox scene as the game runs it: it loads and runs without a warning, its tally counts
// what happened, and the tally is printed when the scene goes.
#include "app/GameHost.h"
#include "platform/core/Log.h"
#include "platform/packages/sandbox/SandboxReport.h"
#include "platform/packages/sandbox/SandboxWalker.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(SandboxScene, RunsCleanlyCountsWhatHappenedAndPrintsItsTallyWhenItGoes) {
    HostConfig config;
    config.contentDir = std::filesystem::path(TRIFORM_SOURCE_DIR) / "content";
    std::string error;
    auto host = GameHost::create(config, nullptr, error);
    ASSERT_TRUE(host) << error;
    LogCapture logs;
    ASSERT_EQ(host->scenes->loadNow("sandbox"), "");
    host->run(600, 1.0f / 60.0f);
    for (const LogEntry& e : logs.entries())
        EXPECT_LT(e.level, LogLevel::Warning) << e.text;

    auto* report = host->world.findComponent<SandboxReport>();
    ASSERT_NE(report, nullptr);
    EXPECT_GT(report->contacts(), 10) << "drops landing on the ground, the walls, the rotor and each other";
    EXPECT_GE(report->triggerEntries(), 2) << "two balls drop into the zone";
    const auto walkers = host->world.findComponents<SandboxWalker>();
    ASSERT_EQ(walkers.size(), 3u);
    int arrivals = 0;
    for (auto* w : walkers) {
        EXPECT_GE(w->arrivals(), 1) << w->entity().name() << " reached none of its waypoints";
        arrivals += w->arrivals();
    }
    EXPECT_EQ(report->agentsArrived(), arrivals);

    const std::string summary = report->summary();
    EXPECT_EQ(summary.rfind("sandbox: ", 0), 0u) << summary;
    testing::internal::CaptureStdout();
    host->world.unloadScene(host->world.currentScene());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), summary + "\n");
}

} // namespace
} // namespace tf
