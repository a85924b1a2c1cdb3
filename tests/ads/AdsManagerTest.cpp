// The advert controller over the simulated networks, in a game host with an in-memory store.
#include "ads/AdsManager.h"
#include "ads/InitializeAdsManager.h"
#include "platform/packages/ads/AdNetworks.h"
#include "support/SceneHarness.h"

#include <chrono>
#include <functional>
#include <thread>

namespace tf {
namespace {

// Each id is distinct, so a check on a banner or network shows which field the value came from.
const char* const kHomeScene = R"({"entities": [{"name": "Ads", "components": {"InitializeAdsManager": {
    "myBannerPosition": "Top", "myPrimaryAppID": "app-1", "myPrimaryBannerID1": "top-1",
    "myPrimaryBannerID2": "rect-1", "myPrimaryIntersID": "inter-1", "myPrimaryRewardedID": "video-1",
    "myVideoGameID": "game-1"}}}]})";

// Gives each test a fresh host and clears the controller's static state before and after it, since
// the instance and the reward flag would otherwise carry over from one test to the next.
class AdsManagerTest : public testsupport::SceneHarness {
  protected:
    AdNetworks* nets = nullptr;

    void SetUp() override {
        step = 0.1f;
        log.clear();
        AdsManager::resetRun();
        makeHost();
    }
    void TearDown() override {
        host.reset();
        AdsManager::resetRun();
    }

    /// Networks with short timings and the given behaviour, then the home scene's start-up
    /// (`beforeScene` runs in between, on the fresh networks).
    AdsManager* start(const char* behaviour = "fill", const char* scene = kHomeScene,
                      const std::function<void()>& beforeScene = {}) {
        // The timings fit the runs below: 0.6 s gets past the 0.5 s latency, and 3 s outlasts a
        // whole 2 s video.
        AdSettings s;
        s.latency = 0.5f;
        s.videoSeconds = 2;
        s.skipAfterSeconds = 1;
        s.closeAfterSeconds = 1;
        EXPECT_EQ(s.applyText(behaviour), "");
        // The networks must be in the world before the scene loads, because the scene's component
        // starts the controller on them.
        nets = &AdNetworks::install(host->world, s);
        if (beforeScene) beforeScene();
        loadText(scene, 0, "scene.json");
        return AdsManager::instance;
    }
    std::vector<FullScreenKind> screens() const {
        std::vector<FullScreenKind> out;
        for (auto& s : nets->overlay().screens)
            out.push_back(s.kind);
        return out;
    }
    int cash() const { return store->getInt("Cash"); }
};

// Start-up happens once per run. The first scene creates and starts the controller; the second may
// only change the ids it holds, not start the networks again or make another controller.
TEST_F(AdsManagerTest, StartsOncePerRunOnAPersistentEntityWithBannersHidden) {
    AdsManager* ads = start();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(log.count("Initializing ads"), 1);
    EXPECT_EQ(ads->entity().name(), "AdsManager");
    EXPECT_TRUE(ads->entity().persistent());
    EXPECT_EQ(ads->BannerPosition, BannerPos::Top);
    EXPECT_EQ(nets->primary().appId(), "app-1");
    EXPECT_TRUE(nets->video().initialized());
    // Past the latency, so the adverts requested at start-up have had time to load.
    runFor(0.6f);
    EXPECT_TRUE(nets->overlay().banners.empty()) << "hidden until a screen shows them";
    EXPECT_TRUE(ads->checkPrimaryInterstitial());
    EXPECT_TRUE(ads->CheckRewardedAd());
    EXPECT_TRUE(ads->checkVideoInit());
    EXPECT_TRUE(ads->CheckVideoAd());

    // A later scene with its own start-up component: new ids, same controller, no restart.
    loadText(R"({"entities": [{"name": "Ads again", "components": {"InitializeAdsManager": {
        "myPrimaryAppID": "app-2", "myPrimaryBannerID1": "top-2", "myVideoGameID": "game-2"}}}]})",
             1, "scene.json");
    runFor(0.2f);
    EXPECT_EQ(AdsManager::Instance(), ads);
    EXPECT_EQ(log.count("Initializing ads"), 1);
    EXPECT_EQ(ads->PrimaryAppID, "app-2");
    EXPECT_EQ(ads->PrimaryBannerID, "top-2");
    // The second scene names no banner position, so the field goes from Top to Bottom.
    EXPECT_EQ(ads->BannerPosition, BannerPos::Bottom);
    // The controller's fields now hold the new ids, but the network and the banner made at the
    // first start keep theirs.
    EXPECT_EQ(nets->primary().appId(), "app-1");
    EXPECT_EQ(ads->bannerView1->unitId(), "top-1");
    EXPECT_EQ(host->world.findComponents<AdsManager>().size(), 1u);
}

TEST_F(AdsManagerTest, BannersShowHideAndDestroy) {
    AdsManager* ads = start();
    runFor(0.6f);
    ads->ShowBannerTop();
    ads->ShowBannerRectangle();
    auto banners = nets->overlay().banners;
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(banners[0].unitId, "top-1");
    EXPECT_EQ(banners[0].position, BannerPosition::Top);
    EXPECT_EQ(banners[0].size, BannerSize::Standard);
    EXPECT_EQ(banners[1].unitId, "rect-1");
    EXPECT_EQ(banners[1].position, BannerPosition::BottomLeft);
    EXPECT_EQ(banners[1].size, BannerSize::MediumRectangle);
    ads->HideAllAds();
    EXPECT_TRUE(nets->overlay().banners.empty());
    // The top banner is visible and the rectangle hidden when they are destroyed, so both states
    // are covered; the show calls that follow must not bring either back.
    ads->ShowBannerTop();
    ads->DestroyPrimaryBannerTop();
    ads->DestroyPrimaryRectangle();
    ads->ShowBannerTop();
    ads->ShowBannerRectangle();
    EXPECT_TRUE(nets->overlay().banners.empty()) << "destroyed banners stay gone";
}

// Each call tries its own network first and the other one if that has no fill. With primaryfill=0
// and videofill=1, ShowInterstitial ends on the network video; with the fills the other way round,
// ShowVideoAds ends on the interstitial. With both at 0 nothing opens, which also proves that the
// two fallbacks do not keep calling each other.
TEST_F(AdsManagerTest, InterstitialTypeAdvertsFallBackOnceEachWay) {
    using K = FullScreenKind;
    struct Case {
        const char* fill;
        bool showVideoAds; // else ShowInterstitial
        std::vector<K> shown;
    };
    const Case cases[] = {
        {"primaryfill=1 videofill=1", false, {K::Interstitial}},
        {"primaryfill=0 videofill=1", false, {K::NetworkVideo}},
        {"primaryfill=0 videofill=0", false, {}},
        {"primaryfill=1 videofill=1", true, {K::NetworkVideo}},
        {"primaryfill=1 videofill=0", true, {K::Interstitial}},
        {"primaryfill=0 videofill=0", true, {}},
    };
    for (const auto& c : cases) {
        // Each case needs fresh networks and a fresh run, so the fixture is cycled by hand; the
        // first pass takes down what the framework's own SetUp built.
        TearDown();
        SetUp();
        AdsManager* ads = start(c.fill);
        runFor(0.6f);
        // Kept to compare identity after the call: a different object means the interstitial was
        // used and replaced.
        auto shownBefore = ads->interstitial;
        if (c.showVideoAds)
            ads->ShowVideoAds();
        else
            ads->ShowInterstitial();
        std::string what = std::string(c.fill) + (c.showVideoAds ? ", ShowVideoAds" : ", ShowInterstitial");
        EXPECT_EQ(screens(), c.shown) << what;
        bool interstitialShown = !c.shown.empty() && c.shown[0] == K::Interstitial;
        // A shown interstitial is replaced at once by a fresh one, loading for next time.
        EXPECT_EQ(ads->interstitial != shownBefore, interstitialShown) << what;
        if (interstitialShown) EXPECT_TRUE(ads->interstitial->isLoading()) << what;
    }
}

// The reward travels in two steps: the network's thread raises callbackCalled, then the
// controller's next frame pays doublecash and clears the flag. Cash is therefore read at each
// stage: 1200 when the video ends, still 1200 with the flag up, and 1700 one frame later.
TEST_F(AdsManagerTest, PrimaryRewardFromTheNetworksThreadIsPaidOnceOnTheNextFrame) {
    store->setInt("Cash", 1200);
    AdsManager* ads = start("reward");
    runFor(0.6f);
    ASSERT_TRUE(ads->CheckRewardedAd());
    // With game time stopped, the video must still run to its end and the reward must still be
    // paid, so neither may depend on scaled time.
    host->world.time().setTimeScale(0); // behind the frozen win panel
    ads->ShowRewardBasedVideo(500);
    EXPECT_EQ(ads->doublecash, 500);
    EXPECT_EQ(screens(), std::vector<FullScreenKind>{FullScreenKind::RewardedVideo});
    EXPECT_TRUE(ads->rewardBasedVideo->isLoading()) << "the next one loads at once";

    // The limit keeps a video that does not end from hanging the test; the assertion after it then
    // reports the case.
    runUntil([&] { return !ads->rewardBasedVideo->isPlaying(); }, 10);
    ASSERT_FALSE(ads->rewardBasedVideo->isPlaying());
    // The frame that ended the video ran its steps first: nothing can have been paid yet.
    EXPECT_EQ(cash(), 1200);
    // Without this wait, the check of the flag would race with the network's thread.
    ASSERT_TRUE(nets->waitForEvents());
    EXPECT_TRUE(AdsManager::callbackCalled);
    EXPECT_EQ(cash(), 1200) << "the network's thread only raises the flag";
    frame();
    EXPECT_EQ(cash(), 1700);
    EXPECT_FALSE(AdsManager::callbackCalled);
    // More frames would bring a second payment to light if the flag were still up.
    runFor(1);
    EXPECT_EQ(cash(), 1700);
    for (const char* line :
         {"HandleRewardBasedVideoLoaded event received", "HandleRewardBasedVideoOpened event received",
          "HandleRewardBasedVideoStarted event received", "HandleRewardBasedVideoClosed event received"})
        EXPECT_GE(log.count(line), 1) << line;
    // Loading may be logged more than once, because the next video loads at once, but a single
    // video was opened, so this count is exact.
    EXPECT_EQ(log.count("HandleRewardBasedVideoOpened event received"), 1);
}

// A headless run is the same on a busy machine: the reward the network's thread is slow to
// deliver is still in by the end of the frame that ended the video, and paid on the next.
TEST_F(AdsManagerTest, HeadlessRunsSeeTheRewardOnTheSameFrameHoweverSlowTheNetworksThread) {
    store->setInt("Cash", 1200);
    // Declared outside the callback so that the subscription handle outlives it.
    AdSubscription slow;
    AdsManager* ads = start("reward", kHomeScene, [&] {
        // Subscribed before the controller, so it runs first and holds the thread up.
        slow = nets->primary().rewardedVideo()->onRewarded.subscribe(
            [](const AdReward&) { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
    });
    // Six steps of 0.1 s get past the 0.5 s latency. This test drives the host directly and does
    // not call waitForEvents, because the run itself has to wait for the network's thread.
    host->run(6, step);
    ASSERT_TRUE(ads->CheckRewardedAd());
    host->world.time().setTimeScale(0);
    ads->ShowRewardBasedVideo(500);
    // At most 100 steps of 0.1 s, 10 s in all, which is ample for a 2 s video.
    for (int i = 0; i < 100 && ads->rewardBasedVideo->isPlaying(); ++i) host->run(1, step);
    ASSERT_FALSE(ads->rewardBasedVideo->isPlaying());
    // The flag must already be up here, although the first subscriber held the thread for 50 ms.
    EXPECT_TRUE(AdsManager::callbackCalled);
    host->run(1, step);
    EXPECT_EQ(cash(), 1700);
}

// A skipped, an unfilled and a failed video all leave the cash at 10. doublecash still becomes 500
// each time, so setting the amount is not a payment: only the raised flag leads to one.
TEST_F(AdsManagerTest, PrimaryRewardedVideoThatPaysNothing) {
    struct Case {
        const char* behaviour;
        bool shown;
        const char* line;
    };
    const Case cases[] = {
        {"skip", true, "HandleRewardBasedVideoClosed event received"},
        {"empty", false, "HandleRewardBasedVideoFailedToLoad event received with message: No fill"},
        {"fail", false, "HandleRewardBasedVideoFailedToLoad event received with message: Internal error"},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        store->setInt("Cash", 10);
        AdsManager* ads = start(c.behaviour);
        runFor(0.6f);
        ads->ShowRewardBasedVideo(500);
        EXPECT_EQ(ads->doublecash, 500) << c.behaviour;
        EXPECT_EQ(screens().size(), c.shown ? 1u : 0u) << c.behaviour;
        // The next load begins whether or not a video was shown, so one failure does not leave the
        // controller without a request.
        EXPECT_TRUE(ads->rewardBasedVideo->isLoading()) << c.behaviour << ": a new load starts";
        // The run outlasts the 2 s video, the wait lets the network's thread finish, and the two
        // frames after it would pay out a flag raised by mistake.
        runFor(3);
        ASSERT_TRUE(nets->waitForEvents());
        runFor(0.2f);
        EXPECT_EQ(cash(), 10) << c.behaviour;
        EXPECT_TRUE(log.contains(c.line)) << c.behaviour;
    }
}

// The video network pays a fixed 100 for a finished video on either placement, so 50 becomes 150.
// A skipped or failed one leaves the 50 alone, and each outcome logs its own line once.
TEST_F(AdsManagerTest, VideoNetworkFinishPaysAHundredAndNothingElsePays) {
    struct Case {
        const char* behaviour;
        bool rewardedPlacement; // ShowVideoRewardedVideo, else ShowVideoAds
        int paid;
        const char* line;
    };
    const Case cases[] = {
        {"reward", false, 100, "The video ad finished: 100 cash paid"},
        {"reward", true, 100, "The video ad finished: 100 cash paid"},
        {"skip", true, 0, "The video ad was skipped: no reward"},
        {"skip", false, 0, "The video ad was skipped: no reward"},
        {"fail", false, 0, "The ad did not finish due to an error."},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        store->setInt("Cash", 50);
        AdsManager* ads = start(c.behaviour);
        runFor(0.6f);
        if (c.rewardedPlacement)
            ads->ShowVideoRewardedVideo();
        else
            ads->ShowVideoAds();
        runFor(3);
        std::string what =
            std::string(c.behaviour) + (c.rewardedPlacement ? ", rewarded placement" : ", default");
        EXPECT_EQ(cash(), 50 + c.paid) << what;
        EXPECT_EQ(log.count(c.line), 1) << what;
        bool failed = std::string(c.behaviour) == "fail";
        // Counts warnings and anything more severe, so a skip must stay below that level while a
        // failed show logs exactly one such line.
        EXPECT_EQ(log.countAtLeast(LogLevel::Warning), failed ? 1 : 0)
            << what << ": only a failed show warns";
    }
}

// A request with nothing loaded ends in one log line. The 3 s run afterwards checks that no screen
// opens late and that no cash arrives.
TEST_F(AdsManagerTest, VideoRewardedRequestWithNothingReady) {
    AdsManager* ads = start("empty");
    runFor(0.6f);
    EXPECT_FALSE(ads->CheckVideoAd());
    ads->ShowVideoRewardedVideo();
    EXPECT_EQ(log.count("Rewarded video is not ready at the moment! Please try again later!"), 1);
    runFor(3);
    EXPECT_TRUE(screens().empty());
    EXPECT_EQ(cash(), 0);
}

// Every advert operation a screen may call, as a screen would call them.
void callEveryOperation(AdsManager& ads) {
    ads.ShowBannerTop();
    ads.ShowBannerRectangle();
    ads.HideAllAds();
    ads.ShowInterstitial();
    ads.ShowVideoAds();
    ads.ShowVideoRewardedVideo();
    // Stores 500 in doublecash even though no video can open; the last check of this function
    // relies on it.
    ads.ShowRewardBasedVideo(500);
    ads.DestroyPrimaryBannerTop();
    ads.DestroyPrimaryRectangle();
    ads.DestroyInterstitial();
    // Shared by the callers below, where the controller has either not been started or has no
    // networks, so none of the four queries may report anything ready.
    EXPECT_FALSE(ads.checkPrimaryInterstitial() || ads.CheckRewardedAd() || ads.checkVideoInit() ||
                 ads.CheckVideoAd());
    EXPECT_EQ(ads.doublecash, 500);
}

// The networks exist, but the controller comes from Instance() without InitializeAds, so every
// operation meets adverts that were not set up. The calls must neither crash nor open anything.
TEST_F(AdsManagerTest, OperationsBeforeTheStartDoNothing) {
    nets = &AdNetworks::install(host->world, AdSettings{});
    AdsManager* ads = AdsManager::Instance();
    ASSERT_NE(ads, nullptr);
    callEveryOperation(*ads);
    // Gives anything queued by mistake time to show up on the overlay or in the cash.
    runFor(1);
    EXPECT_TRUE(nets->overlay().empty());
    EXPECT_EQ(cash(), 0);
}

// Runs the controller in a world that has neither networks nor a store. Start-up says so once, and
// every operation, as well as both ways of paying a reward, must get through without them.
TEST_F(AdsManagerTest, BareWorldWithoutNetworksOrStore) {
    AdsManager::resetRun();
    World bare;
    // Made current so that Instance() creates its controller here and not in the fixture's host,
    // which the check on the controller's world confirms.
    bare.makeCurrent();
    AdsManager* ads = AdsManager::Instance();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(&ads->world(), &bare);
    ads->InitializeAds();
    EXPECT_EQ(log.count("Initializing ads"), 1);
    EXPECT_EQ(log.count("AdsManager: this world has no ad networks; no advert will be shown"), 1);
    callEveryOperation(*ads);
    // Raises the flag by hand, as a finished rewarded video would; the next frame has to clear it
    // even though there is nowhere to pay the cash.
    AdsManager::Callback();
    bare.frame(0.1f); // pays into no store: nothing to write, nothing breaks
    ads->OnVideoAdsDidFinish("video", VideoShowResult::Finished);
    EXPECT_FALSE(AdsManager::callbackCalled);
}

// The start-up component is there but carries no ids. Each network must then report its own
// missing id once, and the rewarded video's load must fail through the usual event, with no id
// filled in from elsewhere.
TEST_F(AdsManagerTest, MissingNetworkIdsAreReportedNotBuiltIn) {
    AdsManager* ads =
        start("fill", R"({"entities": [{"name": "Ads", "components": {"InitializeAdsManager": {}}}]})");
    runFor(1);
    EXPECT_EQ(log.count("primary ad network: initialisation failed: no app id is set"), 1);
    EXPECT_EQ(log.count("video ad network: initialisation failed: no game id is set"), 1);
    EXPECT_TRUE(log.contains("HandleRewardBasedVideoFailedToLoad event received with message: Network "
                             "initialisation failed"));
    EXPECT_FALSE(ads->checkPrimaryInterstitial() || ads->CheckRewardedAd() || ads->checkVideoInit());
}

// No network takes part: a payment needs only the flag, the amount in doublecash and the store.
TEST_F(AdsManagerTest, FlagRaisedFromAnotherThreadIsPaidOnce) {
    store->setInt("Cash", 0);
    AdsManager* ads = AdsManager::Instance();
    ads->doublecash = 500;
    frame(); // the controller's first frame
    // Joining before the next frame guarantees that the flag is set by the time the controller
    // looks at it. The first frame after that pays, and the second would expose a double payment.
    std::thread([] { AdsManager::Callback(); }).join();
    frame();
    frame();
    EXPECT_EQ(cash(), 500);
}

} // namespace
} // namespace tf

namespace tf {
namespace {

// Payments are clamped to the int32_t range instead of wrapping round, for both kinds of reward
// and at both ends.
TEST_F(AdsManagerTest, PaymentsStopAtTheLimitOfCash) {
    AdsManager* ads = AdsManager::Instance();
    struct Case {
        int32_t before;
        bool rewarded; // the primary rewarded video pays doublecash, else the video network pays 100
        int32_t doublecash;
        int32_t after;
    };
    // 500 on top of INT32_MAX - 10 stops at INT32_MAX, and -500 on INT32_MIN + 5 stops at
    // INT32_MIN. The last case is an ordinary sum, -50 + 100 = 50, showing that a negative balance
    // is not itself clamped. The video cases ignore doublecash.
    for (Case c : {Case{INT32_MAX - 10, true, 500, INT32_MAX}, Case{INT32_MAX, false, 0, INT32_MAX},
                   Case{INT32_MIN + 5, true, -500, INT32_MIN}, Case{-50, false, 0, 50}}) {
        SCOPED_TRACE(std::to_string(c.before) + (c.rewarded ? " + reward " : " + video ") +
                     std::to_string(c.doublecash));
        store->setInt("Cash", c.before);
        ads->doublecash = c.doublecash;
        // The paying methods are called directly, without the flag or a frame in between, so the
        // cash can be read straight afterwards.
        if (c.rewarded)
            ads->GiveRewardsMine();
        else
            ads->OnVideoAdsDidFinish("video", VideoShowResult::Finished);
        EXPECT_EQ(cash(), c.after);
    }
}

} // namespace
} // namespace tf
