#pragma once
// The two simulated ad networks of a world, as an engine system: it advances both networks'
// clocks by the real (unscaled) frame step at the end of every frame, so adverts load and play
// behind a game frozen at time scale 0, and it gives the overlay what to draw.
//
// The game reaches the networks through world.system<AdNetworks>(); a world without one has no
// adverts at all.
#include "platform/core/WorldSystem.h"
#include "platform/packages/ads/AdOverlay.h"
#include "platform/packages/ads/AdSettings.h"
#include "platform/packages/ads/PrimaryAdNetwork.h"
#include "platform/packages/ads/VideoAdNetwork.h"

#include <memory>

namespace tf {

class AdNetworks : public WorldSystem {
  public:
    explicit AdNetworks(AdSettings settings = {});
    ~AdNetworks() override;

    /// The world's networks, added when it has none; the settings apply either way.
    static AdNetworks& install(World& world, const AdSettings& settings);

    void setSettings(const AdSettings& settings);
    const AdSettings& settings() const { return primary_->settings(); }

    PrimaryAdNetwork& primary() { return *primary_; }
    VideoAdNetwork& video() { return *video_; }
    /// Shared handles, for holders that may outlive the world's systems.
    std::weak_ptr<PrimaryAdNetwork> primaryHandle() const { return primary_; }
    std::weak_ptr<VideoAdNetwork> videoHandle() const { return video_; }

    /// Advances both clocks; the frame calls it with its unscaled step.
    void advance(float seconds);
    void endFrame(World& world) override;

    /// Banners and full-screen adverts of both networks (the video network's on top).
    AdOverlay overlay() const;
    /// Presses on a full-screen advert count only once it has been in view this long, so that
    /// a tap meant for the game in the moment the advert opens does not land on it.
    static constexpr float kTapGuardSeconds = 0.6f;
    /// Whether a pointer (the mouse's main button, a finger) is down on the game. A full-screen
    /// advert that comes up meanwhile waits, unseen and with every advert's clock stopped,
    /// until the pointer is let go, so that none opens under a finger or a held click.
    void setPointerHeld(bool held);
    /// Seconds the top full-screen advert has been in view; 0 when none is.
    float fullScreenInView() const { return inView_; }
    /// A full-screen advert is in view and past its tap guard.
    bool takesTaps() const { return !overlay().screens.empty() && inView_ >= kTapGuardSeconds; }

    /// The close or skip button of the top full-screen advert; false when it is not there yet.
    bool pressClose();
    /// The player taps the top full-screen advert.
    bool pressAdvert();
    /// Blocks until the primary network's thread has delivered its events.
    bool waitForEvents(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    /// With this on, each step waits until the primary network's thread has delivered what
    /// the step posted (a reward), so the game sees it on the same frame however busy the
    /// machine is. Headless runs turn it on: their frames are the whole clock.
    void waitForEventsEachStep(bool wait) { waitEachStep_ = wait; }

  private:
    /// Full-screen adverts of both networks now, withheld or not.
    std::size_t screensUp() const;
    /// A full-screen advert came up while a pointer is down and waits for its release.
    bool withheld() const { return withheld_ || (pointerHeld_ && screensUp() > screensSeen_); }

    std::shared_ptr<PrimaryAdNetwork> primary_;
    std::shared_ptr<VideoAdNetwork> video_;
    bool pointerHeld_ = false;
    bool withheld_ = false;
    std::size_t screensSeen_ = 0; // full-screen adverts up at the last step
    float inView_ = 0;
    bool waitEachStep_ = false;
};

} // namespace tf
