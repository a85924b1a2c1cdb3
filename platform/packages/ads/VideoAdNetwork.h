#pragma once
// The video ad network's client, simulated: placements (the first of the settings' list is the
// default one) that become ready after the latency as the fill rate says, one video on screen
// at a time, and listeners told of readiness, errors, starts and finishes (failed, skipped,
// finished). A placement loads its next advert as soon as one is shown. The clock is advanced
// by the main loop (`advance`, real time); listeners are called on that step.
//
// The network starts for one game id; without one it reports an initialisation failure and no
// placement is ever ready.
#include "platform/packages/ads/AdLoad.h"
#include "platform/packages/ads/AdOverlay.h"
#include "platform/packages/ads/AdSettings.h"
#include "platform/packages/ads/VideoAdListener.h"

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tf {

class VideoAdNetwork {
  public:
    explicit VideoAdNetwork(AdSettings settings = {});
    ~VideoAdNetwork();
    VideoAdNetwork(const VideoAdNetwork&) = delete;
    VideoAdNetwork& operator=(const VideoAdNetwork&) = delete;

    /// Applies to loads and showings started from now on.
    void setSettings(const AdSettings& settings);
    const AdSettings& settings() const { return settings_; }

    /// A listener is called until it is removed; adding one twice keeps one entry.
    void addListener(VideoAdListener* listener);
    void removeListener(VideoAdListener* listener);

    /// Starts the network for the game; an empty id fails (an error line, and the listeners'
    /// error callback). True when the network is running.
    bool initialize(const std::string& gameId, bool testMode);
    bool initialized() const { return initialized_; }
    bool testMode() const { return testMode_; }
    const std::string& defaultPlacement() const;

    bool isReady() const { return isReady(defaultPlacement()); }
    bool isReady(const std::string& placementId) const;
    /// Shows a placement. One that is not ready (or unknown, or while a video plays) gives an
    /// error and a failed finish on the next step.
    void show() { show(defaultPlacement()); }
    void show(const std::string& placementId);
    bool isShowing() const { return showing_.has_value(); }

    /// Advances the network's clock (main loop): placements, the video, then the listeners.
    void advance(float seconds);

    void collectOverlay(AdOverlay& out) const;
    /// The video's skip button; false while its countdown runs or when no video plays.
    bool pressClose();
    bool pressAdvert();

  private:
    struct Placement {
        std::string id;
        AdLoad load;
    };
    struct Showing {
        std::string placement;
        float elapsed = 0;
    };
    Placement* find(const std::string& id);
    const Placement* find(const std::string& id) const;
    void startLoad(Placement& p);
    void finish(VideoShowResult result);
    void queue(std::function<void(VideoAdListener&)> call);
    void fail(const std::string& placementId, const std::string& message);

    AdSettings settings_;
    std::mt19937_64 random_;
    bool initialized_ = false;
    bool testMode_ = false;
    std::string gameId_;
    std::vector<Placement> placements_;
    std::optional<Showing> showing_;
    std::vector<VideoAdListener*> listeners_;
    std::vector<std::function<void(VideoAdListener&)>> queued_;
};

} // namespace tf
