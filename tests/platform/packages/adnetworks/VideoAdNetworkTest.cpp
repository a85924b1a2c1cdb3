/*
 * Drives a video advert network with a hand-stepped clock and compares what its listener hears
 * with exact lists of strings. The tests register a Recorder, initialise the network, run it past
 * its load time, show a placement and then step it again before reading the record. Readiness,
 * refusals, skipping and the outcome named in the settings are checked this way. The last test
 * steps the networks through a World's frames instead, and reaches the overlay and the close
 * button through the AdNetworks object that holds both.
 */
#include "platform/packages/ads/VideoAdNetwork.h"
#include "platform/packages/ads/AdNetworks.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "QuickNetworks.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using adtest::quickSettings;
using adtest::run;

// Writes each callback as one string, so a single comparison checks the order, the placement and
// the result together.
struct Recorder : VideoAdListener {
    std::vector<std::string> calls;
    void onVideoAdReady(const std::string& p) override { calls.push_back("ready " + p); }
    void onVideoAdError(const std::string& m) override { calls.push_back("error " + m); }
    void onVideoAdStart(const std::string& p) override { calls.push_back("start " + p); }
    void onVideoAdFinish(const std::string& p, VideoShowResult r) override {
        calls.push_back(std::string("finish ") + p + " " + videoShowResultName(r));
    }
};

using Calls = std::vector<std::string>;

// An empty game id makes initialize() return false, log one line and tell the listener once. A
// later show() must still end in a finish callback, so a caller that waits for the result gets
// one.
TEST(VideoNetworkTest, WithoutGameIdFailsAndNothingIsEverReady) {
    LogCapture log;
    VideoAdNetwork net(quickSettings());
    Recorder r;
    net.addListener(&r);
    EXPECT_FALSE(net.initialize("", false));
    EXPECT_EQ(log.count("video ad network: initialisation failed: no game id is set"), 1);
    run(net, 1);
    EXPECT_FALSE(net.isReady());
    // The whole list is compared, so a ready callback during the second just run would fail here
    // too.
    EXPECT_EQ(r.calls, (Calls{"error initialisation failed: no game id is set"}));
    net.show();
    net.advance(0.1f);
    EXPECT_EQ(r.calls.back(), "finish video failed");
}

TEST(VideoNetworkTest, PlacementsBecomeReadyAfterTheLatency) {
    VideoAdNetwork net(quickSettings());
    Recorder r;
    net.addListener(&r);
    net.addListener(&r); // once is enough
    ASSERT_TRUE(net.initialize("game-1", true));
    EXPECT_TRUE(net.testMode());
    EXPECT_EQ(net.defaultPlacement(), "video");
    // The totals of 0.4 s and 0.6 s bracket the load time: nothing may be ready at the first and
    // both placements must be at the second.
    run(net, 0.4f);
    EXPECT_FALSE(net.isReady());
    run(net, 0.2f);
    EXPECT_TRUE(net.isReady());
    EXPECT_TRUE(net.isReady("rewardedVideo"));
    EXPECT_FALSE(net.isReady("elsewhere"));
    // Had the repeated addListener() counted, each ready line would stand here twice.
    EXPECT_EQ(r.calls, (Calls{"ready video", "ready rewardedVideo"}));

    // With the "empty" outcome no advert ever loads, even after 5 s, many times the wait that was
    // enough above.
    VideoAdNetwork empty(quickSettings("empty"));
    empty.initialize("game-1", false);
    run(empty, 5);
    EXPECT_FALSE(empty.isReady());
    EXPECT_FALSE(empty.isReady("rewardedVideo"));
}

TEST(VideoNetworkTest, ShowEndsAsTheOutcomeSays) {
    struct Case {
        const char* settings;
        // Seconds from show() to the end of the video; 0 marks a show that fails without putting
        // up a screen.
        float endsAfter;
        Calls calls;
    };
    const Case cases[] = {
        {"reward", 3, {"start rewardedVideo", "finish rewardedVideo finished"}},
        {"skip", 1, {"start rewardedVideo", "finish rewardedVideo skipped"}},
        {"fail", 0, {"finish rewardedVideo failed"}},
    };
    for (const auto& c : cases) {
        VideoAdNetwork net(quickSettings(c.settings));
        Recorder r;
        net.addListener(&r);
        net.initialize("game-1", false);
        run(net, 0.6f);
        // Drops the ready lines of the first load, so the list starts with the show.
        r.calls.clear();
        net.show("rewardedVideo");
        EXPECT_FALSE(net.isReady("rewardedVideo")) << c.settings;
        EXPECT_TRUE(net.isReady("video")) << "readiness is per placement";
        AdOverlay o;
        net.collectOverlay(o);
        EXPECT_EQ(o.screens.size(), c.endsAfter > 0 ? 1u : 0u) << c.settings;
        // Checks both sides of the end: a 3 s video is still up at 2.8 s and gone at 3.1 s, a 1 s
        // one at 0.8 s and 1.1 s.
        if (c.endsAfter > 0) {
            run(net, c.endsAfter - 0.2f);
            EXPECT_TRUE(net.isShowing()) << c.settings;
        }
        run(net, 0.3f);
        EXPECT_FALSE(net.isShowing()) << c.settings;
        // The reload after the show may already have reported ready; that line is not part of the
        // expected calls.
        std::erase_if(r.calls, [](const std::string& call) { return call.starts_with("ready"); });
        EXPECT_EQ(r.calls, c.calls) << c.settings;
        run(net, 0.5f);
        EXPECT_TRUE(net.isReady("rewardedVideo")) << c.settings << ": the next advert loaded";
    }
}

TEST(VideoNetworkTest, ShowsThatCannotStartFail) {
    VideoAdNetwork net(quickSettings());
    Recorder r;
    net.addListener(&r);
    net.show(); // not running yet
    net.initialize("game-1", false);
    net.show(); // not ready yet
    net.show("elsewhere");
    net.advance(0.1f);
    // Each refused show gives an error and then a failed finish for the same placement. The
    // unknown name gets its own message rather than "not ready", although it is not ready either.
    EXPECT_EQ(r.calls, (Calls{"error cannot show video: the network is not running", "finish video failed",
                              "error cannot show video: it is not ready", "finish video failed",
                              "error cannot show elsewhere: no such placement", "finish elsewhere failed"}));
    run(net, 0.6f);
    r.calls.clear();
    net.show();
    // The refusal leaves the running video alone: the list below has no finish for "video".
    net.show("rewardedVideo");
    net.advance(0.1f);
    EXPECT_EQ(r.calls, (Calls{"start video", "error cannot show rewardedVideo: a video is already on screen",
                              "finish rewardedVideo failed"}));
}

TEST(VideoNetworkTest, PlayerSkipsAndRemovedListenersHearNothing) {
    VideoAdNetwork net(quickSettings());
    Recorder r, gone;
    net.addListener(&r);
    net.addListener(&gone);
    net.initialize("game-1", false);
    run(net, 0.6f);
    net.removeListener(&gone);
    net.show();
    run(net, 0.5f);
    // At 0.5 s the close press is refused; at 1.1 s it is taken and the video ends as skipped.
    EXPECT_FALSE(net.pressClose());
    run(net, 0.6f);
    EXPECT_TRUE(net.pressClose());
    net.advance(0.1f);
    EXPECT_EQ(r.calls.back(), "finish video skipped");
    EXPECT_EQ(gone.calls, (Calls{"ready video", "ready rewardedVideo"}));
}

TEST(AdNetworksTest, TheWorldAdvancesBothNetworksInRealTime) {
    World world;
    AdSettings s = quickSettings();
    AdNetworks& nets = AdNetworks::install(world, s);
    // The second install() returns the existing object but gives it these new settings, which is
    // why the latency reads 0.25 below.
    s.latency = 0.25f;
    EXPECT_EQ(&AdNetworks::install(world, s), &nets) << "one per world";
    EXPECT_FLOAT_EQ(nets.video().settings().latency, 0.25f);
    nets.primary().initialize("app-1");
    nets.video().initialize("game-1", false);
    auto banner = nets.primary().createBanner("top", BannerSize::Standard, BannerPosition::Top);
    banner->load({});
    world.time().setTimeScale(0); // adverts play behind a frozen game
    // 20 frames are 0.33 s, past the 0.25 s latency. Counted in scaled game time they would add up
    // to nothing.
    for (int i = 0; i < 20; ++i)
        world.frame(1 / 60.f);
    EXPECT_TRUE(banner->isLoaded());
    EXPECT_TRUE(nets.video().isReady());
    nets.video().show();
    AdOverlay o = nets.overlay();
    EXPECT_EQ(o.banners.size(), 1u);
    ASSERT_EQ(o.screens.size(), 1u);
    EXPECT_EQ(o.screens[0].kind, FullScreenKind::NetworkVideo);
    // 70 frames are about 1.17 s, enough for the skip button to appear.
    for (int i = 0; i < 70; ++i)
        world.frame(1 / 60.f);
    EXPECT_TRUE(nets.pressClose()) << "the skip button is up after a second";
    EXPECT_TRUE(nets.overlay().screens.empty());
}

} // namespace
} // namespace tf
