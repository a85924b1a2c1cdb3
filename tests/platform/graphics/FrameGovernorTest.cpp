// The frame-time governor over a timeline of frames of a set length: which qualities it goes
// through, when, and what it says; and the frame times it judges by.
#include "platform/core/AppServices.h"
#include "platform/core/FrameTimes.h"
#include "platform/core/Log.h"
#include "platform/graphics/FrameGovernor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tf {
namespace {

std::vector<QualitySettings> table() {
    auto level = [](const char* name, int shadowMapSize, float renderScale, int antiAliasing) {
        QualitySettings q;
        q.name = name;
        q.shadowMapSize = shadowMapSize;
        q.renderScale = renderScale;
        q.antiAliasing = antiAliasing;
        return q;
    };
    QualitySettings rich = level("Rich", 2048, 1.0f, 4), lean = level("Lean", 1024, 0.8f, 0),
                    bare = level("Bare", 0, 0.5f, 0);
    return {rich, lean, bare};
}

struct Timeline {
    AppServices app;
    FrameTimes times;
    FrameGovernor governor{table()};
    double now = 0;
    std::vector<std::pair<double, std::string>> changes; // when, to what

    Timeline() { app.setQualityLevels({"Rich", "Lean", "Bare"}, 0); }

    /// Frames of `ms` for `seconds`.
    void play(double ms, double seconds, bool pinned = false) {
        for (double end = now + seconds; now < end;) {
            now += ms / 1e3;
            times.add(ms / 1e3, now, governor.quality());
            if (governor.frame(times, now, app, pinned))
                changes.emplace_back(now, FrameTimes::describe(governor.quality(), app.qualityNames()));
        }
    }
};

TEST(FrameGovernor, StepsDownOnceEveryThreeSecondsWhileFramesAreSlowKeepingWhatItTookOff) {
    LogCapture log;
    Timeline r;
    r.play(50, 20);
    const std::vector<std::string> expected = {"Rich at 75% scale", "Rich at 75% scale, no shadows",
                                               "Lean at 94% scale, no shadows", "Bare, no shadows"};
    ASSERT_EQ(r.changes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.changes[i].second, expected[i]);
        const double since = r.changes[i].first - (i == 0 ? 0.0 : r.changes[i - 1].first);
        EXPECT_GE(since, 3.0 - 1e-9) << expected[i];
        EXPECT_LT(since, 3.2) << expected[i];
    }
    EXPECT_EQ(r.app.qualityLevel(), 2);
    EXPECT_EQ(log.count("quality: "), 4);
    EXPECT_TRUE(log.contains("the median frame of the last 2 s took 50.0 ms; down to Rich at 75% scale"));
    // The cuts reach the settings the renderer draws with.
    QualitySettings s = r.governor.settings();
    EXPECT_EQ(s.shadowMapSize, 0);
    EXPECT_FLOAT_EQ(s.renderScale, 0.5f);
}

TEST(FrameGovernor, ClimbsBackWhenFramesAreComfortablyFastButNeverAboveWhereItStarted) {
    Timeline r;
    r.app.setQualityLevel(1);
    r.play(50, 7); // two steps down from Lean
    ASSERT_EQ(r.changes.size(), 2u);
    r.play(25, 6); // under the budget but not comfortably: it stays
    EXPECT_EQ(r.changes.size(), 2u);
    r.play(10, 30);
    ASSERT_EQ(r.changes.size(), 4u);
    EXPECT_EQ(r.changes[1].second, "Lean at 75% scale, no shadows"); // it has no anti-aliasing to take
    EXPECT_EQ(r.changes[2].second, "Lean at 75% scale"); // the way it came, in reverse
    EXPECT_EQ(r.changes[3].second, "Lean");
}

TEST(FrameGovernor, AClimbTakenBackSoonMakesTheNextOneWait) {
    Timeline r;
    r.play(50, 3.5); // down to 75% scale
    r.play(10, 3.5); // back up
    r.play(50, 3.5); // down again within 10 s of the climb
    ASSERT_EQ(r.changes.size(), 3u);
    const double fell = r.changes[2].first;
    r.play(10, 25);
    ASSERT_EQ(r.changes.size(), 4u);
    EXPECT_GE(r.changes[3].first - fell, 20.0);
}

TEST(FrameGovernor, StandsAsideWhilePinnedAndRestartsFromALevelSetByOthers) {
    LogCapture log;
    Timeline r;
    r.app.setQualityLevel(0);
    r.play(80, 10, true);
    EXPECT_TRUE(r.changes.empty());
    EXPECT_EQ(r.app.qualityLevel(), 0);
    EXPECT_EQ(log.count("quality: "), 0);

    r.play(80, 3.5); // unpinned: one step down
    ASSERT_EQ(r.changes.size(), 1u);
    r.app.setQualityLevel(1); // a new scene chose again: judged afresh from there, after 3 s
    r.play(80, 2.9);
    EXPECT_EQ(r.changes.size(), 1u);
    r.play(80, 0.3);
    ASSERT_EQ(r.changes.size(), 2u);
    EXPECT_EQ(r.changes[1].second, "Lean at 75% scale");
}

TEST(FrameTimes, PercentilesLeaveOutTheSettlingInAndTheRecentMedianLooksBackTwoSeconds) {
    FrameTimes t;
    t.skipFirst(1.001);
    double now = 0;
    auto add = [&](double ms, int n, int level = 0) {
        for (int i = 0; i < n; ++i) {
            now += ms / 1e3;
            t.add(ms / 1e3, now, {level});
        }
    };
    add(250, 4);          // the first second: left out
    add(10, 90, 0);       // 0.9 s
    add(30, 10, 1);       // 0.3 s
    EXPECT_EQ(t.counted(), 100u);
    EXPECT_NEAR(t.percentile(0.5), 10.0, 0.1);
    EXPECT_NEAR(t.percentile(0.95), 30.0, 0.1);
    EXPECT_TRUE(t.summaryLine().starts_with("frame time ms: p50 10.")) << t.summaryLine();
    EXPECT_NE(t.summaryLine().find(" p95 30."), std::string::npos) << t.summaryLine();
    EXPECT_NEAR(t.recentMedian(now, 0.25), 30.0, 0.01);
    EXPECT_NEAR(t.recentMedian(now, 2.0), 10.0, 0.01);
    EXPECT_EQ(t.qualityLine({"Full", "Rich"}), "quality levels used: Full 1.9 s; Rich 0.3 s");
}

} // namespace
} // namespace tf
