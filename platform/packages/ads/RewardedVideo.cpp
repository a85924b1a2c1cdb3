/*
 * Takes one rewarded advert from load to close on its network's clock. `load` asks the network for
 * a verdict, `step` advances the load and the playback time, and `show` turns a loaded advert into
 * a playing one. Playback ends in `finish`, reached from `step` or `skip`. The events emitted here
 * go through the network's queue, not straight out of the call that causes them.
 */
#include "platform/packages/ads/RewardedVideo.h"

#include "platform/core/Log.h"
#include "platform/packages/ads/PrimaryAdNetwork.h"

namespace tf {

RewardedVideo::RewardedVideo(PrimaryAdNetwork* network) : network_(network) {}

RewardedVideo::~RewardedVideo() = default;

void RewardedVideo::load(const LoadRequest&, const std::string& unitId) {
    if (load_.loading() || load_.loaded()) return;
    if (!network_) {
        log::warning("primary ad network: rewarded video ", unitId,
                     " cannot load: the network has shut down");
        return;
    }
    unitId_ = unitId;
    auto verdict = network_->decideLoad(unitId);
    load_.start(verdict.fills, verdict.error, network_->settings().latency);
}

bool RewardedVideo::show() {
    if (!load_.loaded() || playing_ || !network_) {
        log::info("primary ad network: ",
                  playing_ ? "a rewarded video is already playing" : "no rewarded video loaded",
                  "; nothing shown");
        return false;
    }
    // Emptying the load slot lets `load` fetch the next advert during playback. That load
    // overwrites `unitId_`, so the shown unit's id is kept apart in `playingUnit_`.
    load_.clear();
    playing_ = true;
    playingUnit_ = unitId_;
    elapsed_ = 0;
    log::debug("primary ad network: rewarded video ", playingUnit_, " shown");
    network_->queue([this] { onOpening.emit(); });
    network_->queue([this] { onStarted.emit(); });
    return true;
}

float RewardedVideo::skipCountdown() const {
    if (!playing_ || !network_) return 0;
    float left = network_->settings().skipAfterSeconds - elapsed_;
    return left > 0 ? left : 0;
}

bool RewardedVideo::skip() {
    if (!playing_ || skipCountdown() > 0) return false;
    finish(false);
    return true;
}

bool RewardedVideo::click() {
    if (!playing_ || !network_) return false;
    network_->queue([this] { onLeavingApplication.emit(); });
    return true;
}

void RewardedVideo::step(float seconds) {
    if (load_.step(seconds)) {
        if (load_.loaded()) {
            network_->queue([this] { onLoaded.emit(); });
        } else {
            // Copied because the queued call runs later, when a new `load` may have replaced the
            // error.
            std::string message = load_.error();
            network_->queue([this, message] { onFailedToLoad.emit(message); });
        }
    }
    if (!playing_) return;
    elapsed_ += seconds;
    const AdSettings& s = network_->settings();
    // With a skip at 5 s and a length of 30 s, the Skip outcome closes at 5 without a reward;
    // otherwise the video runs to 30 and earns it.
    if (s.outcome == AdOutcome::Skip && elapsed_ >= s.skipAfterSeconds)
        finish(false);
    else if (elapsed_ >= s.videoSeconds)
        finish(true);
}

void RewardedVideo::finish(bool rewarded) {
    playing_ = false;
    log::debug("primary ad network: rewarded video ", playingUnit_,
               rewarded ? " watched to the end" : " skipped");
    if (!network_) return;
    if (rewarded) network_->deliverReward();
    network_->queue([this] { onClosed.emit(); });
}

} // namespace tf
