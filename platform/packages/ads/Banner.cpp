/*
 * Runs a banner from load to removal without drawing anything itself. The network decides the
 * verdict when a load starts, its clock then steps the load, and the overlay is built from the
 * banner's state. Hiding and destroying are separate flags, so a banner hidden during its load
 * stays off the screen when the load finishes.
 */
#include "platform/packages/ads/Banner.h"

#include "platform/core/Log.h"
#include "platform/packages/ads/PrimaryAdNetwork.h"

namespace tf {

Banner::Banner(PrimaryAdNetwork* network, std::string unitId, BannerSize size, BannerPosition position)
    : network_(network), unitId_(std::move(unitId)), size_(size), position_(position) {}

Banner::~Banner() = default;

void Banner::load(const LoadRequest&) {
    // A loaded banner may load again; only a running load or destruction blocks the call.
    if (destroyed_ || load_.loading()) return;
    if (!network_) {
        log::warning("primary ad network: banner ", unitId_, " cannot load: the network has shut down");
        return;
    }
    // The verdict and latency are fixed here, so later settings changes do not alter this load's
    // result.
    auto verdict = network_->decideLoad(unitId_);
    load_.start(verdict.fills, verdict.error, network_->settings().latency);
}

void Banner::show() {
    if (!destroyed_) hidden_ = false;
}

void Banner::hide() {
    if (!destroyed_) hidden_ = true;
}

void Banner::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    load_.clear();
    log::debug("primary ad network: banner ", unitId_, " destroyed");
}

void Banner::step(float seconds) {
    if (destroyed_ || !load_.step(seconds)) return;
    if (load_.loaded())
        log::debug("primary ad network: banner ", unitId_, " loaded");
    else
        log::info("primary ad network: banner ", unitId_, " failed to load: ", load_.error());
}

} // namespace tf
