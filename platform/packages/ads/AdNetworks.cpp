/*
 * Steps both ad networks on the frame's unscaled time and merges their banners and full-screen
 * adverts into one overlay. Each step compares the count of full-screen adverts with the one the
 * last step left, to notice a new one. An advert that opens under a held pointer stays hidden and
 * takes no presses until release.
 */
#include "platform/packages/ads/AdNetworks.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tf {

AdNetworks::AdNetworks(AdSettings settings)
    : primary_(std::make_shared<PrimaryAdNetwork>(settings)),
      video_(std::make_shared<VideoAdNetwork>(settings)) {}

AdNetworks::~AdNetworks() = default;

AdNetworks& AdNetworks::install(World& world, const AdSettings& settings) {
    if (auto* existing = world.system<AdNetworks>()) {
        existing->setSettings(settings);
        return *existing;
    }
    auto networks = std::make_unique<AdNetworks>(settings);
    // Taken before the move: the heap object keeps its address when the pointer changes hands.
    AdNetworks& out = *networks;
    world.addSystem(std::move(networks));
    return out;
}

void AdNetworks::setSettings(const AdSettings& settings) {
    primary_->setSettings(settings);
    video_->setSettings(settings);
}

void AdNetworks::advance(float seconds) {
    const std::size_t up = screensUp();
    if (up > screensSeen_) {
        inView_ = 0; // a new advert on top
        if (pointerHeld_) withheld_ = true;
    }
    screensSeen_ = up;
    if (up == 0) {
        withheld_ = false;
        inView_ = 0;
    }
    // Neither clock runs and inView_ stays 0, so the 0.6 s tap guard runs in full after release.
    if (withheld_) return;
    primary_->advance(seconds);
    if (waitEachStep_ && !primary_->waitForEvents())
        log::warning("primary ad network: its thread has not delivered its events within 10 s");
    video_->advance(seconds);
    if (up > 0) inView_ += seconds;
    // Counted again because the step can close an advert: with a stale 1 here, the next opening
    // would compare 1 > 1 and go unnoticed.
    screensSeen_ = screensUp();
    if (screensSeen_ == 0) inView_ = 0;
}

void AdNetworks::setPointerHeld(bool held) {
    pointerHeld_ = held;
    if (!held) withheld_ = false;
}

std::size_t AdNetworks::screensUp() const {
    AdOverlay out;
    primary_->collectOverlay(out);
    video_->collectOverlay(out);
    return out.screens.size();
}

void AdNetworks::endFrame(World& world) {
    advance(world.time().unscaledDeltaTime());
}

AdOverlay AdNetworks::overlay() const {
    AdOverlay out;
    primary_->collectOverlay(out);
    video_->collectOverlay(out);
    if (withheld()) out.screens.clear();
    return out;
}

bool AdNetworks::pressClose() {
    if (withheld()) return false;
    // The video network's adverts are collected last, so drawn on top, and get the press first.
    return video_->isShowing() ? video_->pressClose() : primary_->pressClose();
}

bool AdNetworks::pressAdvert() {
    if (withheld()) return false;
    return video_->isShowing() ? video_->pressAdvert() : primary_->pressAdvert();
}

bool AdNetworks::waitForEvents(std::chrono::milliseconds timeout) {
    return primary_->waitForEvents(timeout);
}

} // namespace tf
