/*
 * Takes an interstitial through load, showing and closing. Showing uses up the load and hands the
 * network a strong reference, which keeps the advert alive until takeOffScreen gives it back. The
 * close button, the automatic close and destroy all end a showing through that one method.
 */
#include "platform/packages/ads/Interstitial.h"

#include "platform/core/Log.h"
#include "platform/packages/ads/PrimaryAdNetwork.h"

namespace tf {

Interstitial::Interstitial(PrimaryAdNetwork* network, std::string unitId)
    : network_(network), unitId_(std::move(unitId)) {}

Interstitial::~Interstitial() = default;

void Interstitial::load(const LoadRequest&) {
    // A loaded advert is kept until it is shown. Since show() clears the load, the next one can be
    // fetched while this one is still on screen.
    if (destroyed_ || load_.loading() || load_.loaded()) return;
    if (!network_) {
        log::warning("primary ad network: interstitial ", unitId_, " cannot load: the network has shut down");
        return;
    }
    auto verdict = network_->decideLoad(unitId_);
    load_.start(verdict.fills, verdict.error, network_->settings().latency);
}

bool Interstitial::show() {
    if (!isLoaded() || showing_ || !network_) {
        log::info("primary ad network: interstitial ", unitId_, " is not loaded; nothing shown");
        return false;
    }
    load_.clear();
    showing_ = true;
    elapsed_ = 0;
    // shared_from_this needs the object to be owned by a shared_ptr already, as createInterstitial
    // ensures; otherwise it throws.
    network_->putOnScreen(shared_from_this());
    log::debug("primary ad network: interstitial ", unitId_, " shown");
    return true;
}

void Interstitial::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    load_.clear();
    if (showing_) takeOffScreen();
}

// With a close delay of 3 and 2.2 seconds elapsed this gives 0.8; from 3 seconds on it stays 0. It
// is also 0 once the network is gone, so close() then works at once.
float Interstitial::closeCountdown() const {
    if (!showing_ || !network_) return 0;
    float left = network_->settings().closeAfterSeconds - elapsed_;
    return left > 0 ? left : 0;
}

bool Interstitial::close() {
    if (!showing_ || closeCountdown() > 0) return false;
    takeOffScreen();
    return true;
}

void Interstitial::step(float seconds) {
    if (load_.step(seconds)) {
        if (load_.loaded())
            log::debug("primary ad network: interstitial ", unitId_, " loaded");
        else
            log::info("primary ad network: interstitial ", unitId_, " failed to load: ", load_.error());
    }
    if (!showing_) return;
    elapsed_ += seconds;
    // With a close delay of 3 and kAutoCloseDelay of 1, the advert closes itself on the first step
    // that reaches 4 seconds.
    if (network_ && elapsed_ >= network_->settings().closeAfterSeconds + PrimaryAdNetwork::kAutoCloseDelay)
        takeOffScreen();
}

void Interstitial::takeOffScreen() {
    showing_ = false;
    log::debug("primary ad network: interstitial ", unitId_, " closed");
    // Last: the network may hold the only reference to this advert.
    if (network_) network_->takeOffScreen(this);
}

} // namespace tf
