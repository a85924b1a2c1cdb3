#pragma once
// The primary network's single shared rewarded-video object. It holds at most one loaded
// advert; a new load may run while a shown one plays. Seven events: loaded, failed to load
// (with the network's message), opening, started, rewarded, closed, leaving the app.
//
// Every event is delivered on a network step on the main loop except `onRewarded`, which
// comes from the network's own thread, as a real network's does.
#include "platform/packages/ads/AdEvent.h"
#include "platform/packages/ads/AdLoad.h"

#include <string>

namespace tf {

class PrimaryAdNetwork;

struct AdReward {
    std::string type = "reward";
    double amount = 1;
};

class RewardedVideo {
  public:
    explicit RewardedVideo(PrimaryAdNetwork* network);
    ~RewardedVideo();
    RewardedVideo(const RewardedVideo&) = delete;
    RewardedVideo& operator=(const RewardedVideo&) = delete;

    /// Loads an advert for the unit; does nothing while one is loading or loaded.
    void load(const LoadRequest& request, const std::string& unitId);
    bool isLoaded() const { return load_.loaded(); }
    bool isLoading() const { return load_.loading(); }
    /// Plays the loaded advert; false (and a log line) when none is loaded or one is playing.
    bool show();

    bool isPlaying() const { return playing_; }
    const std::string& unitId() const { return playing_ ? playingUnit_ : unitId_; }
    float elapsed() const { return elapsed_; }
    /// Seconds until the skip button appears.
    float skipCountdown() const;
    /// Presses the skip button: closed without a reward; false while the countdown runs.
    bool skip();
    /// The player taps the advert: it leaves the app for the advertiser.
    bool click();

    AdEvent<> onLoaded;
    AdEvent<std::string> onFailedToLoad;
    AdEvent<> onOpening;
    AdEvent<> onStarted;
    AdEvent<AdReward> onRewarded;
    AdEvent<> onClosed;
    AdEvent<> onLeavingApplication;

  private:
    friend class PrimaryAdNetwork;
    void step(float seconds);
    void finish(bool rewarded);

    PrimaryAdNetwork* network_; // null once the network is gone
    std::string unitId_;        // of the advert loading or loaded
    std::string playingUnit_;
    AdLoad load_;
    bool playing_ = false;
    float elapsed_ = 0;
};

} // namespace tf
