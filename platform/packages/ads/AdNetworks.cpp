/*
 * Passes settings, time and overlay requests to both networks, but sends each press to just one.
 * The video network's screens are collected last and so lie on top, which is why it gets the
 * presses while it is showing and the primary network gets them otherwise.
 */
#include "platform/packages/ads/AdNetworks.h"

#include "platform/core/World.h"

namespace tf {

AdNetworks::AdNetworks(AdSettings settings)
    : primary_(std::make_shared<PrimaryAdNetwork>(settings)),
      video_(std::make_shared<VideoAdNetwork>(settings)) {}

AdNetworks::~AdNetworks() = default;

AdNetworks& AdNetworks::install(World& world, const AdSettings& settings) {
    // Existing networks are kept, so references and handles to them stay valid.
    if (auto* existing = world.system<AdNetworks>()) {
        existing->setSettings(settings);
        return *existing;
    }
    auto networks = std::make_unique<AdNetworks>(settings);
    // Taken before ownership moves to the world, as networks cannot be used afterwards.
    AdNetworks& out = *networks;
    world.addSystem(std::move(networks));
    return out;
}

void AdNetworks::setSettings(const AdSettings& settings) {
    primary_->setSettings(settings);
    video_->setSettings(settings);
}

void AdNetworks::advance(float seconds) {
    primary_->advance(seconds);
    video_->advance(seconds);
}

void AdNetworks::endFrame(World& world) {
    advance(world.time().unscaledDeltaTime());
}

AdOverlay AdNetworks::overlay() const {
    AdOverlay out;
    primary_->collectOverlay(out);
    video_->collectOverlay(out);
    return out;
}

bool AdNetworks::pressClose() {
    return video_->isShowing() ? video_->pressClose() : primary_->pressClose();
}

bool AdNetworks::pressAdvert() {
    return video_->isShowing() ? video_->pressAdvert() : primary_->pressAdvert();
}

bool AdNetworks::waitForEvents(std::chrono::milliseconds timeout) {
    return primary_->waitForEvents(timeout);
}

} // namespace tf
