#pragma once
// The advert controller: starts both ad networks once per run, keeps the primary network's two
// banners, interstitial and rewarded video loaded, shows them when the screens ask, falls back
// once from one network to the other for interstitial-type adverts, and pays rewards into "Cash".
// It lives on its own entity, made by the first Instance() call and kept across scene loads.
//
// The primary network's reward arrives on that network's thread: it only raises callbackCalled,
// and the controller pays on its next frame step, on the main loop.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/packages/ads/AdEvent.h"
#include "platform/packages/ads/VideoAdListener.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace tf {

class Banner;
class Interstitial;
class RewardedVideo;
class PrimaryAdNetwork;
class VideoAdNetwork;
struct AdReward;

enum class BannerPos { Top = 0, Bottom = 1 };

class AdsManager : public Component, public VideoAdListener {
  public:
    AdsManager();
    ~AdsManager() override;

    BannerPos BannerPosition = BannerPos::Bottom; // stored only: the placements are fixed
    std::string PrimaryAppID;
    std::string PrimaryBannerID;
    std::string RectBannerID;
    std::string PrimaryIntersID;
    std::string myPrimaryRewardedID;
    std::string VideoGameID;
    std::string placementId = "rewardedVideo";
    std::string mySurfacingId = "rewardedVideo";

    std::shared_ptr<Banner> bannerView1;
    std::shared_ptr<Banner> rectBannerView;
    std::shared_ptr<Interstitial> interstitial;
    std::shared_ptr<RewardedVideo> rewardBasedVideo;
    int doublecash = 0;

    static AdsManager* instance;
    static bool isInitialized;
    /// Raised from the primary network's thread, cleared on the main loop.
    static std::atomic<bool> callbackCalled;

    /// The one controller; made (on a persistent entity "AdsManager") when none exists.
    static AdsManager* Instance();
    /// Forgets the run's controller and flags: a new run starts (tests start each one here).
    static void resetRun();

    void InitializeAds();
    void RequestBanner();
    void RequestInterstitial();
    void RequestRewardBasedVideo();
    void InitializeVideoAds();

    void ShowBannerTop();
    void HidePrimaryBannerTop();
    void DestroyPrimaryBannerTop();
    void ShowBannerRectangle();
    void HidePrimaryBannerRectangle();
    void DestroyPrimaryRectangle();
    void HideAllAds();

    bool checkPrimaryInterstitial() const;
    void ShowInterstitial();
    void DestroyInterstitial();

    bool CheckRewardedAd() const;
    void ShowRewardBasedVideo(int c);

    bool checkVideoInit() const;
    void ShowVideoAds();
    bool CheckVideoAd() const;
    void ShowVideoRewardedVideo();

    void GiveRewardsMine();
    static void Callback();

    // The primary rewarded video's events.
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(const AdReward& reward);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();

    // The video network's listener callbacks.
    void OnVideoAdsReady(const std::string& placement);
    void OnVideoAdsDidError(const std::string& message);
    void OnVideoAdsDidStart(const std::string& placement);
    void OnVideoAdsDidFinish(const std::string& placement, VideoShowResult result);

    void update() override;

  private:
    void onVideoAdReady(const std::string& p) override { OnVideoAdsReady(p); }
    void onVideoAdError(const std::string& m) override { OnVideoAdsDidError(m); }
    void onVideoAdStart(const std::string& p) override { OnVideoAdsDidStart(p); }
    void onVideoAdFinish(const std::string& p, VideoShowResult r) override { OnVideoAdsDidFinish(p, r); }

    std::shared_ptr<PrimaryAdNetwork> primaryNetwork() const;
    std::shared_ptr<VideoAdNetwork> videoNetwork() const;

    // Networks are reached weakly: in a world's teardown they may go first.
    std::weak_ptr<PrimaryAdNetwork> primary_;
    std::weak_ptr<VideoAdNetwork> video_;
    std::vector<AdSubscription> subscriptions_;
};

} // namespace tf

TF_ENUM_NAMES(tf::BannerPos, "Top", "Bottom");
