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
    /// The close or skip button of the top full-screen advert; false when it is not there yet.
    bool pressClose();
    /// The player taps the top full-screen advert.
    bool pressAdvert();
    /// Blocks until the primary network's thread has delivered its events.
    bool waitForEvents(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  private:
    std::shared_ptr<PrimaryAdNetwork> primary_;
    std::shared_ptr<VideoAdNetwork> video_;
};

} // namespace tf
