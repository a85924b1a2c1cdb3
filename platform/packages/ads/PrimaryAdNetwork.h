#pragma once
// The primary ad network's client, simulated: banners, interstitials and one shared rewarded
// video. Loads fill or fail as the settings say, after their latency, counted on the network's
// clock that the main loop advances (`advance`, real time). Events are delivered on that step,
// on the main loop, except the rewarded-video reward, which comes from the network's own thread.
//
// The network starts for one app id; without one it reports an initialisation failure and every
// load fails. Advert objects may outlive the network: they then do nothing.
#include "platform/packages/ads/AdEventThread.h"
#include "platform/packages/ads/AdOverlay.h"
#include "platform/packages/ads/AdSettings.h"
#include "platform/packages/ads/Banner.h"
#include "platform/packages/ads/Interstitial.h"
#include "platform/packages/ads/RewardedVideo.h"

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tf {

class PrimaryAdNetwork {
  public:
    /// Seconds a full-screen advert waits, once its button is there, before closing itself.
    static constexpr float kAutoCloseDelay = 1.0f;

    explicit PrimaryAdNetwork(AdSettings settings = {});
    ~PrimaryAdNetwork();
    PrimaryAdNetwork(const PrimaryAdNetwork&) = delete;
    PrimaryAdNetwork& operator=(const PrimaryAdNetwork&) = delete;

    /// Applies to loads and showings started from now on.
    void setSettings(const AdSettings& settings);
    const AdSettings& settings() const { return settings_; }

    /// Starts the network for the app. An empty id fails (one error line); so does a second
    /// start with another id. True when the network is running.
    bool initialize(const std::string& appId);
    bool initialized() const { return initialized_; }
    const std::string& appId() const { return appId_; }

    std::shared_ptr<Banner> createBanner(const std::string& unitId, BannerSize size, BannerPosition position);
    std::shared_ptr<Interstitial> createInterstitial(const std::string& unitId);
    /// The single shared rewarded-video object.
    const std::shared_ptr<RewardedVideo>& rewardedVideo() const { return rewarded_; }

    /// Advances the network's clock (main loop): loads, showings, then the queued events.
    void advance(float seconds);

    /// What is on screen now.
    void collectOverlay(AdOverlay& out) const;
    /// The top full-screen advert's close or skip button; false when there is none yet.
    bool pressClose();
    /// The player taps the top full-screen advert.
    bool pressAdvert();

    /// Blocks until the network's thread has delivered every event posted so far.
    bool waitForEvents(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    std::thread::id eventThreadId() const { return events_->threadId(); }

  private:
    friend class Banner;
    friend class Interstitial;
    friend class RewardedVideo;

    struct Verdict {
        bool fills = false;
        std::string error;
    };
    /// Whether a load for the unit will fill, and the network's message when not.
    Verdict decideLoad(const std::string& unitId);
    /// An event for the next network step, on the main loop.
    void queue(std::function<void()> event);
    /// The rewarded-video reward, from the network's own thread.
    void deliverReward();
    void putOnScreen(std::shared_ptr<Interstitial> ad);
    void takeOffScreen(const Interstitial* ad);

    AdSettings settings_;
    std::mt19937_64 random_;
    bool initialized_ = false;
    bool initFailed_ = false;
    std::string appId_;
    std::vector<std::weak_ptr<Banner>> banners_;
    std::vector<std::weak_ptr<Interstitial>> interstitials_;
    std::vector<std::shared_ptr<Interstitial>> onScreen_;
    std::shared_ptr<RewardedVideo> rewarded_;
    std::vector<std::function<void()>> queued_;
    std::unique_ptr<AdEventThread> events_;
};

} // namespace tf
