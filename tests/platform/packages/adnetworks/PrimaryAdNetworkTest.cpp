/*
 * Steps a simulated ad network through time and checks its banners, interstitials and rewarded
 * video. Loads are answered after a latency of 0.5 s, so most tests load, run 0.6 s and then look
 * at the result. What would be on screen is read by having the network fill an AdOverlay, while
 * the video's events are gathered by an EventLog subscribed to them. The reward is delivered on a
 * thread of the network's own, so the log is locked, and tests that need the complete list of
 * events wait for that thread first.
 */
#include "platform/packages/ads/PrimaryAdNetwork.h"

#include "platform/core/Log.h"
#include "QuickNetworks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>

namespace tf {
namespace {

using adtest::quickSettings;
using adtest::run;

// Records every event of the rewarded video with the thread it came from.
struct EventLog {
    // The thread id is taken inside the handler, so it names the thread that delivered the event.
    struct Entry {
        std::string name;
        std::thread::id thread;
    };
    std::mutex mutex;
    std::vector<Entry> entries;
    // Holds the subscriptions alive; clearing it ends them. As the last member it is destroyed
    // first, so the handlers are gone before the entries and the mutex they use.
    std::vector<AdSubscription> subs;

    void add(std::string name) {
        std::lock_guard lock(mutex);
        entries.push_back({std::move(name), std::this_thread::get_id()});
    }
    // Returns a copy made under the lock, so callers can compare and sort it while events may
    // still arrive.
    std::vector<std::string> names() {
        std::lock_guard lock(mutex);
        std::vector<std::string> out;
        for (auto& e : entries)
            out.push_back(e.name);
        return out;
    }
    // The handlers capture `this`, so the log must stay in place while subscribed. A failure's
    // message becomes part of its entry, which lets tests compare the reason as well.
    void attach(RewardedVideo& v) {
        subs.push_back(v.onLoaded.subscribe([this] { add("loaded"); }));
        subs.push_back(v.onFailedToLoad.subscribe([this](const std::string& m) { add("failed: " + m); }));
        subs.push_back(v.onOpening.subscribe([this] { add("opening"); }));
        subs.push_back(v.onStarted.subscribe([this] { add("started"); }));
        subs.push_back(v.onRewarded.subscribe([this](const AdReward&) { add("rewarded"); }));
        subs.push_back(v.onClosed.subscribe([this] { add("closed"); }));
        subs.push_back(v.onLeavingApplication.subscribe([this] { add("left"); }));
    }
};

// `events` is declared after `net` and so destroyed before it, ending the subscriptions while the
// network still exists.
struct PrimaryNetworkTest : ::testing::Test {
    PrimaryAdNetwork net{quickSettings()};
    EventLog events;
    void SetUp() override {
        ASSERT_TRUE(net.initialize("app-1"));
        events.attach(*net.rewardedVideo());
    }
};

// A failed start still hands out usable advert objects. Their loads fail later, while the network
// runs, through the same event and log line as other failures.
TEST(PrimaryNetworkStart, WithoutAppIdFailsAndEveryLoadFails) {
    LogCapture log;
    PrimaryAdNetwork net(quickSettings());
    EXPECT_FALSE(net.initialize(""));
    EXPECT_EQ(log.count("primary ad network: initialisation failed: no app id is set"), 1);
    EventLog events;
    events.attach(*net.rewardedVideo());
    auto banner = net.createBanner("banner-1", BannerSize::Standard, BannerPosition::Top);
    banner->load({});
    net.rewardedVideo()->load({}, "video-1");
    run(net, 1);
    EXPECT_FALSE(banner->isLoaded());
    EXPECT_TRUE(log.contains("banner banner-1 failed to load: Network initialisation failed"));
    EXPECT_EQ(events.names(), (std::vector<std::string>{"failed: Network initialisation failed"}));
}

// The answer must be missing at 0.4 s and present at 0.6 s, on either side of the 0.5 s latency.
// The last row shows that an empty unit id fails even when the settings fill every request.
TEST(PrimaryNetworkStart, LoadFailureMessagesFollowTheSettings) {
    struct Case {
        const char* settings;
        const char* unit;
        const char* event;
    };
    const Case cases[] = {
        {"fill", "video-1", "loaded"},
        {"empty", "video-1", "failed: No fill"},
        {"fail", "video-1", "failed: Internal error"},
        {"fill", "", "failed: No ad unit id"},
    };
    for (const auto& c : cases) {
        PrimaryAdNetwork net(quickSettings(c.settings));
        net.initialize("app-1");
        EventLog events;
        events.attach(*net.rewardedVideo());
        net.rewardedVideo()->load({}, c.unit);
        run(net, 0.4f);
        EXPECT_TRUE(events.names().empty()) << c.settings << ": the latency has not passed";
        run(net, 0.2f);
        EXPECT_EQ(events.names(), (std::vector<std::string>{c.event})) << c.settings;
        EXPECT_EQ(net.rewardedVideo()->isLoaded(), std::string(c.event) == "loaded") << c.settings;
    }
}

TEST_F(PrimaryNetworkTest, BannersShowThemselvesOnceLoadedUnlessHidden) {
    auto top = net.createBanner("top-1", BannerSize::Standard, BannerPosition::Top);
    auto rect = net.createBanner("rect-1", BannerSize::MediumRectangle, BannerPosition::BottomLeft);
    top->load({});
    rect->load({});
    rect->hide(); // hidden before it loads: stays hidden
    AdOverlay o;
    net.collectOverlay(o);
    EXPECT_TRUE(o.banners.empty());
    run(net, 0.6f);
    // Starts from an empty overlay, so that what is checked comes from this call alone.
    o = {};
    net.collectOverlay(o);
    ASSERT_EQ(o.banners.size(), 1u);
    EXPECT_EQ(o.banners[0].unitId, "top-1");
    EXPECT_EQ(o.banners[0].position, BannerPosition::Top);
    EXPECT_EQ(o.banners[0].width, 320);
    EXPECT_EQ(o.banners[0].height, 50);

    rect->show();
    top->hide();
    o = {};
    net.collectOverlay(o);
    ASSERT_EQ(o.banners.size(), 1u);
    EXPECT_EQ(o.banners[0].position, BannerPosition::BottomLeft);
    EXPECT_EQ(o.banners[0].width, 300);
    EXPECT_EQ(o.banners[0].height, 250);

    // Destroying is final: neither show() nor a new load brings the banner back, even after
    // running well past the latency.
    rect->destroy();
    rect->show();
    rect->load({});
    run(net, 1);
    top.reset(); // a banner nobody holds is gone too
    o = {};
    net.collectOverlay(o);
    EXPECT_TRUE(o.banners.empty());
}

TEST_F(PrimaryNetworkTest, InterstitialShowsOnceAndClosesAfterItsCountdown) {
    auto ad = net.createInterstitial("inter-1");
    EXPECT_FALSE(ad->show()) << "not loaded yet";
    ad->load({});
    run(net, 0.6f);
    ASSERT_TRUE(ad->isLoaded());
    ASSERT_TRUE(ad->show());
    // Showing uses up the load at once, so a second show() needs another load() first.
    EXPECT_FALSE(ad->isLoaded()) << "one load gives one showing";
    EXPECT_FALSE(ad->show());
    ad.reset(); // the game lets go of it: it stays on screen

    AdOverlay o;
    net.collectOverlay(o);
    ASSERT_EQ(o.screens.size(), 1u);
    EXPECT_EQ(o.screens[0].kind, FullScreenKind::Interstitial);
    EXPECT_EQ(o.screens[0].id, "inter-1");
    EXPECT_FLOAT_EQ(o.screens[0].countdown, 2);
    EXPECT_FALSE(o.screens[0].canClose);
    EXPECT_FALSE(net.pressClose());

    // In steps of 0.1 this runs 21 of them, 2.1 s in total, so the 2 s countdown has surely ended
    // despite rounding, while the automatic close is still to come.
    run(net, 2.05f);
    o = {};
    net.collectOverlay(o);
    ASSERT_EQ(o.screens.size(), 1u);
    EXPECT_TRUE(o.screens[0].canClose);
    run(net, PrimaryAdNetwork::kAutoCloseDelay);
    o = {};
    net.collectOverlay(o);
    EXPECT_TRUE(o.screens.empty()) << "nobody pressed close: it closes itself";
}

// Both adverts load together and are shown one after the other. The first is closed once its
// countdown has passed; the second is taken down by destroy() without waiting for one.
TEST_F(PrimaryNetworkTest, InterstitialClosedByThePlayerOrDestroyed) {
    auto a = net.createInterstitial("a");
    auto b = net.createInterstitial("b");
    a->load({});
    b->load({});
    run(net, 0.6f);
    a->show();
    run(net, 2.1f);
    EXPECT_TRUE(net.pressClose());
    EXPECT_FALSE(a->isShowing());
    b->show();
    b->destroy();
    AdOverlay o;
    net.collectOverlay(o);
    EXPECT_TRUE(o.screens.empty());
}

TEST_F(PrimaryNetworkTest, WatchedVideoRewardsFromTheNetworksOwnThread) {
    auto video = net.rewardedVideo();
    video->load({}, "video-1");
    run(net, 0.6f);
    ASSERT_TRUE(video->isLoaded());
    ASSERT_TRUE(video->show());
    video->load({}, "video-1"); // the next one loads while this one plays
    run(net, 0.6f);
    EXPECT_TRUE(video->isLoaded());
    EXPECT_TRUE(video->isPlaying());
    AdOverlay o;
    net.collectOverlay(o);
    ASSERT_EQ(o.screens.size(), 1u);
    EXPECT_EQ(o.screens[0].kind, FullScreenKind::RewardedVideo);
    // After 0.6 s of a 3 s video 2.4 s remain, and the skip button, due after 1 s, is 0.4 s away.
    EXPECT_NEAR(o.screens[0].remaining(), 2.4f, 1e-3f);
    EXPECT_NEAR(o.screens[0].countdown, 0.4f, 1e-3f);

    // Brings the playing time to 3.1 s, just past the end of the video.
    run(net, 2.5f);
    EXPECT_FALSE(video->isPlaying());
    ASSERT_TRUE(net.waitForEvents());
    // The reward comes from the other thread: its place beside "closed" is not fixed.
    auto names = events.names();
    ASSERT_EQ(names.size(), 6u);
    // The second "loaded" is the video requested during playback. These four come on the main loop
    // in a fixed order; the last two are sorted before comparing.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
              (std::vector<std::string>{"loaded", "opening", "started", "loaded"}));
    std::sort(names.begin() + 4, names.end());
    EXPECT_EQ(names[4], "closed");
    EXPECT_EQ(names[5], "rewarded");
    // Taken after the call to names(), which locks the same mutex; std::mutex must not be locked
    // twice by one thread.
    std::lock_guard lock(events.mutex);
    for (auto& e : events.entries) {
        if (e.name == "rewarded")
            EXPECT_EQ(e.thread, net.eventThreadId());
        else
            EXPECT_EQ(e.thread, std::this_thread::get_id()) << e.name << " comes on the main loop";
    }
}

// Covers a skip by the player and one caused by the settings, using a network of its own for each.
// The button comes after 1 s: pressing at 0.5 s is refused, at 1.1 s accepted.
TEST_F(PrimaryNetworkTest, SkippedVideoClosesWithoutReward) {
    for (bool byPlayer : {true, false}) {
        PrimaryAdNetwork n(quickSettings(byPlayer ? "fill" : "skip"));
        n.initialize("app-1");
        EventLog ev;
        ev.attach(*n.rewardedVideo());
        n.rewardedVideo()->load({}, "video-1");
        run(n, 0.6f);
        n.rewardedVideo()->show();
        if (byPlayer) {
            run(n, 0.5f);
            EXPECT_FALSE(n.pressClose()) << "the skip button is not there yet";
            run(n, 0.6f);
            EXPECT_TRUE(n.pressClose());
        }
        run(n, 4);
        // Waiting for the event thread makes the missing "rewarded" a real result and not just one
        // that is late.
        ASSERT_TRUE(n.waitForEvents());
        EXPECT_EQ(ev.names(), (std::vector<std::string>{"loaded", "opening", "started", "closed"}))
            << byPlayer;
    }
}

TEST_F(PrimaryNetworkTest, TappingTheVideoLeavesTheApp) {
    auto video = net.rewardedVideo();
    EXPECT_FALSE(video->show());
    video->load({}, "video-1");
    run(net, 0.6f);
    video->show();
    EXPECT_TRUE(net.pressAdvert());
    // The network is advanced one step before looking, so that the event of the tap has been
    // delivered.
    net.advance(0.1f);
    EXPECT_EQ(events.names().back(), "left");
}

// Covers both ways of leaving, resetting a single handle and clearing a list of them, before the
// load is answered.
TEST_F(PrimaryNetworkTest, LeftSubscriptionsHearNothing) {
    int heard = 0;
    auto sub = net.rewardedVideo()->onLoaded.subscribe([&] { ++heard; });
    sub.reset();
    events.subs.clear();
    net.rewardedVideo()->load({}, "video-1");
    run(net, 0.6f);
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(events.names().empty());
}

// The adverts are held outside the block, so they outlive the network destroyed at its end. Calls
// on them must return quietly, and the five calls below leave exactly three log lines.
TEST(PrimaryNetworkLifetime, AdvertsOutlivingTheNetworkDoNothing) {
    LogCapture log;
    std::shared_ptr<Banner> banner;
    std::shared_ptr<Interstitial> ad;
    std::shared_ptr<RewardedVideo> video;
    {
        PrimaryAdNetwork net(quickSettings());
        net.initialize("app-1");
        banner = net.createBanner("b", BannerSize::Standard, BannerPosition::Top);
        ad = net.createInterstitial("i");
        video = net.rewardedVideo();
    }
    banner->load({});
    ad->load({});
    video->load({}, "v");
    EXPECT_FALSE(ad->show());
    EXPECT_FALSE(video->show());
    EXPECT_EQ(log.count("the network has shut down"), 3);
}

} // namespace
} // namespace tf
