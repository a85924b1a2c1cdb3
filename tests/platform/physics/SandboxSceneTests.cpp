// The sandbox scene as the game runs it: it loads and runs without a warning, its tally counts
// what happened, its drops come to rest inside the yard, and the tally is printed when the
// scene goes.
#include "platform/packages/sandbox/SandboxReport.h"
#include "platform/packages/sandbox/SandboxWalker.h"
#include "platform/physics/Rigidbody.h"
#include "support/SceneHarness.h"

#include <cmath>

namespace tf {
namespace {

using SandboxScene = testsupport::SceneHarness;

TEST_F(SandboxScene, RunsCleanlyCountsWhatHappenedAndPrintsItsTallyWhenItGoes) {
    step = 1.0f / 60.0f;
    makeHost();
    ASSERT_TRUE(host);
    log.clear(); // what the scene logs, not the host's start
    ASSERT_EQ(host->scenes->loadNow("sandbox"), "");
    runFor(10);
    for (const LogEntry& e : log.entries())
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

    // The kerb keeps every drop in the yard, and rolling friction brings them to rest.
    int resting = 0, drops = 0;
    for (auto* rb : host->world.findComponents<Rigidbody>()) {
        if (rb->isKinematic()) continue;
        ++drops;
        const vec3 p = rb->position();
        EXPECT_TRUE(std::abs(p.x) < 20 && std::abs(p.z) < 20 && p.y > 0)
            << rb->entity().name() << " left the yard";
        if (rb->isSleeping()) ++resting;
    }
    EXPECT_EQ(drops, 10);
    EXPECT_GE(resting, drops / 2) << "the drops keep rolling";

    const std::string summary = report->summary();
    EXPECT_EQ(summary.rfind("sandbox: ", 0), 0u) << summary;
    testing::internal::CaptureStdout();
    host->world.unloadScene(host->world.currentScene());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), summary + "\n");
}

} // namespace
} // namespace tf
