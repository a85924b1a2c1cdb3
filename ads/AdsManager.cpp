/*
 * Drives two ad networks through weak handles and nullable advert pointers, so the request, show
 * and check calls do nothing, or answer false, until InitializeAds() has filled them in. The id
 * fields must be set before that call, because it passes them on straight away. Showing a primary
 * interstitial or rewarded video is followed at once by a request for the next one. Rewards take
 * two routes: a primary reward raises a flag that update() turns into a payment of doublecash,
 * while a finished video-network advert pays a fixed 100 directly. The instance pointer and both
 * flags are static, so they belong to the run and not to one component.
 */
#include "ads/AdsManager.h"

#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/packages/ads/AdNetworks.h"
#include "platform/store/Store.h"
#include "rules/Cash.h"

namespace tf {

// Ops are found by these strings, the way GiveRewardsMine() finds "showGivenReward" on another
// type, so renaming one here breaks whoever calls it by name.
TF_COMPONENT(AdsManager, Component) {
    t.field("BannerPosition", &AdsManager::BannerPosition)
        .field("PrimaryAppID", &AdsManager::PrimaryAppID)
        .field("PrimaryBannerID", &AdsManager::PrimaryBannerID)
        .field("RectBannerID", &AdsManager::RectBannerID)
        .field("PrimaryIntersID", &AdsManager::PrimaryIntersID)
        .field("myPrimaryRewardedID", &AdsManager::myPrimaryRewardedID)
        .field("VideoGameID", &AdsManager::VideoGameID)
        .field("placementId", &AdsManager::placementId)
        .field("mySurfacingId", &AdsManager::mySurfacingId)
        .field("doublecash", &AdsManager::doublecash);
    t.op("InitializeAds", &AdsManager::InitializeAds)
        .op("RequestBanner", &AdsManager::RequestBanner)
        .op("RequestInterstitial", &AdsManager::RequestInterstitial)
        .op("RequestRewardBasedVideo", &AdsManager::RequestRewardBasedVideo)
        .op("InitializeVideoAds", &AdsManager::InitializeVideoAds)
        .op("ShowBannerTop", &AdsManager::ShowBannerTop)
        .op("HidePrimaryBannerTop", &AdsManager::HidePrimaryBannerTop)
        .op("DestroyPrimaryBannerTop", &AdsManager::DestroyPrimaryBannerTop)
        .op("ShowBannerRectangle", &AdsManager::ShowBannerRectangle)
        .op("HidePrimaryBannerRectangle", &AdsManager::HidePrimaryBannerRectangle)
        .op("DestroyPrimaryRectangle", &AdsManager::DestroyPrimaryRectangle)
        .op("HideAllAds", &AdsManager::HideAllAds)
        .op("ShowInterstitial", &AdsManager::ShowInterstitial)
        .op("DestroyInterstitial", &AdsManager::DestroyInterstitial)
        .op("ShowRewardBasedVideo", &AdsManager::ShowRewardBasedVideo)
        .op("ShowVideoAds", &AdsManager::ShowVideoAds)
        .op("ShowVideoRewardedVideo", &AdsManager::ShowVideoRewardedVideo)
        .op("GiveRewardsMine", &AdsManager::GiveRewardsMine);
}

AdsManager* AdsManager::instance = nullptr;
bool AdsManager::isInitialized = false;
std::atomic<bool> AdsManager::callbackCalled{false};

AdsManager::AdsManager() = default;

AdsManager::~AdsManager() {
    // The world tears down without hooks: let go of everything that could call back here.
    subscriptions_.clear();
    // The network holds a plain pointer to this object from addListener(), so it must drop it now.
    // lock() gives null when the network went first.
    if (auto v = video_.lock()) v->removeListener(this);
    // Compared first, so that destroying some other controller leaves the registered one in place.
    if (instance == this) instance = nullptr;
}

AdsManager* AdsManager::Instance() {
    if (instance) return instance;
    World* world = World::current();
    if (!world) {
        log::error("AdsManager: no running world to hold the advert controller");
        return nullptr;
    }
    Entity* e = world->createEntity("AdsManager");
    // The constructor does not register itself; a controller becomes the shared one through this
    // assignment.
    instance = e->addComponent<AdsManager>();
    world->makePersistent(*e);
    return instance;
}

// Destroys nothing. A controller left over from the old run fails the comparison in its destructor
// later, so it cannot clear the new run's pointer.
void AdsManager::resetRun() {
    instance = nullptr;
    isInitialized = false;
    callbackCalled = false;
}

// Empty before InitializeAds() and after the network is gone. The returned pointer keeps the
// network alive while the caller uses it.
std::shared_ptr<PrimaryAdNetwork> AdsManager::primaryNetwork() const {
    return primary_.lock();
}
std::shared_ptr<VideoAdNetwork> AdsManager::videoNetwork() const {
    return video_.lock();
}

void AdsManager::InitializeAds() {
    if (isInitialized) return;
    // Set before the networks are looked up, so a world without them also uses up the run's single
    // start.
    isInitialized = true;
    log::info("Initializing ads");
    auto* networks = world().system<AdNetworks>();
    if (!networks) {
        log::warning("AdsManager: this world has no ad networks; no advert will be shown");
        return;
    }
    primary_ = networks->primaryHandle();
    video_ = networks->videoHandle();
    auto primary = primaryNetwork();
    primary->initialize(PrimaryAppID);
    RequestBanner();
    RequestInterstitial();
    InitializeVideoAds();
    // Must come before the request below, which does nothing while this pointer is null.
    rewardBasedVideo = primary->rewardedVideo();
    RequestRewardBasedVideo();

    RewardedVideo& v = *rewardBasedVideo;
    // Dropping earlier subscriptions first leaves one handler per event.
    subscriptions_.clear();
    subscriptions_.push_back(v.onLoaded.subscribe([this] { HandleRewardBasedVideoLoaded(); }));
    subscriptions_.push_back(
        v.onFailedToLoad.subscribe([this](const std::string& m) { HandleRewardBasedVideoFailedToLoad(m); }));
    subscriptions_.push_back(v.onOpening.subscribe([this] { HandleRewardBasedVideoOpened(); }));
    subscriptions_.push_back(v.onStarted.subscribe([this] { HandleRewardBasedVideoStarted(); }));
    // On the network's thread: it touches nothing but the class-wide flag.
    subscriptions_.push_back(
        v.onRewarded.subscribe([this](const AdReward& r) { HandleRewardBasedVideoRewarded(r); }));
    subscriptions_.push_back(v.onClosed.subscribe([this] { HandleRewardBasedVideoClosed(); }));
    subscriptions_.push_back(
        v.onLeavingApplication.subscribe([this] { HandleRewardBasedVideoLeftApplication(); }));
}

void AdsManager::RequestBanner() {
    auto primary = primaryNetwork();
    if (!primary) return;
    // Replacing a banner takes the old one off the screen; otherwise nothing could hide it.
    if (bannerView1) bannerView1->destroy();
    if (rectBannerView) rectBannerView->destroy();
    bannerView1 = primary->createBanner(PrimaryBannerID, BannerSize::Standard, BannerPosition::Top);
    rectBannerView =
        primary->createBanner(RectBannerID, BannerSize::MediumRectangle, BannerPosition::BottomLeft);
    LoadRequest request;
    bannerView1->load(request);
    rectBannerView->load(request);
}

void AdsManager::RequestInterstitial() {
    auto primary = primaryNetwork();
    if (!primary) return;
    // ShowInterstitial() calls this straight after show(), so a destroy() here would reach the
    // advert just shown. The assignment only gives up this class's share of it.
    interstitial = primary->createInterstitial(PrimaryIntersID);
    interstitial->load(LoadRequest{});
}

// Reloads the same object instead of making a new one, so the subscriptions taken in
// InitializeAds() stay valid for each later video.
void AdsManager::RequestRewardBasedVideo() {
    if (rewardBasedVideo) rewardBasedVideo->load(LoadRequest{}, myPrimaryRewardedID);
}

void AdsManager::InitializeVideoAds() {
    auto video = videoNetwork();
    if (!video) return;
    // Registered before initialize(), so that events raised during start-up already have a
    // listener.
    video->addListener(this);
    video->initialize(VideoGameID, false);
}

void AdsManager::ShowBannerTop() {
    if (bannerView1) bannerView1->show();
}
void AdsManager::HidePrimaryBannerTop() {
    if (bannerView1) bannerView1->hide();
}
void AdsManager::DestroyPrimaryBannerTop() {
    if (bannerView1) bannerView1->destroy();
}
void AdsManager::ShowBannerRectangle() {
    if (rectBannerView) rectBannerView->show();
}
void AdsManager::HidePrimaryBannerRectangle() {
    if (rectBannerView) rectBannerView->hide();
}
void AdsManager::DestroyPrimaryRectangle() {
    if (rectBannerView) rectBannerView->destroy();
}
// Covers the two banners only; an interstitial or a video is not touched.
void AdsManager::HideAllAds() {
    HidePrimaryBannerTop();
    HidePrimaryBannerRectangle();
}

bool AdsManager::checkPrimaryInterstitial() const {
    return interstitial && interstitial->isLoaded();
}

void AdsManager::ShowInterstitial() {
    if (checkPrimaryInterstitial()) {
        // Shown before the new request, because RequestInterstitial() replaces the pointer with an
        // advert that has yet to load.
        interstitial->show();
        RequestInterstitial();
        return;
    }
    // The one fallback: the video network, and no way back from there.
    if (auto video = videoNetwork(); video && video->isReady()) video->show();
}

void AdsManager::DestroyInterstitial() {
    if (interstitial) interstitial->destroy();
}

bool AdsManager::CheckRewardedAd() const {
    return rewardBasedVideo && rewardBasedVideo->isLoaded();
}

void AdsManager::ShowRewardBasedVideo(int c) {
    // Stored before the readiness tests and read only when the reward is paid.
    // ShowRewardBasedVideo(500) leaves 500 here; the reward event raises the flag and the next
    // update() pays 500. Another call before then replaces the amount.
    doublecash = c;
    if (!rewardBasedVideo) return;
    if (!rewardBasedVideo->isLoaded()) {
        // Nothing is shown this time; the new load serves a later attempt.
        RequestRewardBasedVideo();
        return;
    }
    rewardBasedVideo->show();
    RequestRewardBasedVideo();
}

// Asks about the network's default advert, whereas CheckVideoAd() asks about the placement in
// mySurfacingId.
bool AdsManager::checkVideoInit() const {
    auto video = videoNetwork();
    return video && video->isReady();
}

void AdsManager::ShowVideoAds() {
    if (auto video = videoNetwork(); video && video->isReady()) {
        video->show();
        return;
    }
    // The one fallback: the primary interstitial, and no way back from there.
    if (checkPrimaryInterstitial()) {
        interstitial->show();
        RequestInterstitial();
    }
}

bool AdsManager::CheckVideoAd() const {
    auto video = videoNetwork();
    return video && video->isReady(mySurfacingId);
}

// The reward for this video comes through OnVideoAdsDidFinish(), not through doublecash.
void AdsManager::ShowVideoRewardedVideo() {
    if (CheckVideoAd())
        videoNetwork()->show(mySurfacingId);
    else
        log::info("Rewarded video is not ready at the moment! Please try again later!");
}

void AdsManager::GiveRewardsMine() {
    // Paid before the level controller is looked up, so each early return below comes after the
    // money is in.
    payCash(world().store(), doublecash);
    // The level controller confirms on its win panel; it is found by name, as the screens
    // call it, and a scene without one (or one without the confirmation) keeps the payment.
    const TypeInfo* type = TypeRegistry::instance().byName("GameManager");
    if (!type || !type->findOp("showGivenReward")) return;
    if (Component* level = world().findComponent(*type)) world().call(*level, "showGivenReward");
}

// Uses no instance state, which is what lets the network's thread call it while the main loop is
// running.
void AdsManager::Callback() {
    callbackCalled = true;
}

void AdsManager::HandleRewardBasedVideoLoaded() {
    log::info("HandleRewardBasedVideoLoaded event received");
}
void AdsManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    log::info("HandleRewardBasedVideoFailedToLoad event received with message: ", message);
}
void AdsManager::HandleRewardBasedVideoOpened() {
    log::info("HandleRewardBasedVideoOpened event received");
}
void AdsManager::HandleRewardBasedVideoStarted() {
    log::info("HandleRewardBasedVideoStarted event received");
}
// The network's own reward amount is ignored; the payment is whatever doublecash holds.
void AdsManager::HandleRewardBasedVideoRewarded(const AdReward&) {
    Callback();
}
void AdsManager::HandleRewardBasedVideoClosed() {
    log::info("HandleRewardBasedVideoClosed event received");
}
void AdsManager::HandleRewardBasedVideoLeftApplication() {
    log::info("HandleRewardBasedVideoLeftApplication event received");
}

// Readiness needs no handling here, since the show methods ask isReady() at the moment they need
// it.
void AdsManager::OnVideoAdsReady(const std::string&) {}
void AdsManager::OnVideoAdsDidError(const std::string&) {}
void AdsManager::OnVideoAdsDidStart(const std::string&) {}

// Reached through the private listener override. Only a video watched to the end pays, and the sum
// is the same for every placement.
void AdsManager::OnVideoAdsDidFinish(const std::string& placement, VideoShowResult result) {
    switch (result) {
    case VideoShowResult::Failed:
        log::warning("The ad did not finish due to an error.");
        break;
    case VideoShowResult::Skipped:
        log::info("The video ad was skipped: no reward");
        break;
    case VideoShowResult::Finished:
        payCash(world().store(), 100);
        log::info("The video ad finished: 100 cash paid");
        break;
    }
}

void AdsManager::update() {
    // exchange() reads and clears in one atomic step. With a separate read and clear, a reward
    // raised between the two would be wiped out unpaid; this way it waits for the next frame.
    if (callbackCalled.exchange(false)) GiveRewardsMine();
}

} // namespace tf
