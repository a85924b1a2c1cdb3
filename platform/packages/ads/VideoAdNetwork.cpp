/*
 * Simulates a video advert network whose time passes only in `advance`. `initialize` creates the
 * placements and starts their loads, `show` spends a loaded one and puts it on screen, and
 * `finish` takes it off. Listeners are not called directly: methods push calls on `queued_`, and
 * `advance` delivers them after updating the loads and the video. The outcome of `show` or
 * `pressClose` therefore reaches listeners on the next `advance`.
 */
#include "platform/packages/ads/VideoAdNetwork.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace tf {

// The seed is read from `settings_` because the parameter has been moved from; this relies on
// `settings_` being declared before `random_`.
VideoAdNetwork::VideoAdNetwork(AdSettings settings)
    : settings_(std::move(settings)), random_(settings_.seed + 1) {}

VideoAdNetwork::~VideoAdNetwork() = default;

void VideoAdNetwork::setSettings(const AdSettings& settings) {
    // Reseeding only when the seed changes lets other settings change mid-run without restarting
    // the sequence of fill draws.
    if (settings.seed != settings_.seed) random_.seed(settings.seed + 1);
    settings_ = settings;
}

void VideoAdNetwork::addListener(VideoAdListener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void VideoAdNetwork::removeListener(VideoAdListener* listener) {
    std::erase(listeners_, listener);
}

bool VideoAdNetwork::initialize(const std::string& gameId, bool testMode) {
    if (initialized_) {
        if (gameId != gameId_)
            log::warning("video ad network: already running for game ", gameId_, "; the game id ", gameId,
                         " is ignored");
        return true;
    }
    if (gameId.empty()) {
        std::string message = "initialisation failed: no game id is set";
        log::error("video ad network: ", message);
        queue([message](VideoAdListener& l) { l.onVideoAdError(message); });
        // `initialized_` is still false here, so a later call with an id can start the network.
        return false;
    }
    initialized_ = true;
    testMode_ = testMode;
    gameId_ = gameId;
    log::info("video ad network: started for game ", gameId, testMode ? " in test mode" : "", " (",
              settings_.describe(), ")");
    placements_.clear();
    for (const auto& id : settings_.videoPlacements) {
        placements_.push_back({id, {}});
        startLoad(placements_.back());
    }
    return true;
}

const std::string& VideoAdNetwork::defaultPlacement() const {
    // A static empty string gives the returned reference something that outlives the call when no
    // placements are configured.
    static const std::string none;
    return settings_.videoPlacements.empty() ? none : settings_.videoPlacements.front();
}

VideoAdNetwork::Placement* VideoAdNetwork::find(const std::string& id) {
    for (auto& p : placements_)
        if (p.id == id) return &p;
    return nullptr;
}

const VideoAdNetwork::Placement* VideoAdNetwork::find(const std::string& id) const {
    for (auto& p : placements_)
        if (p.id == id) return &p;
    return nullptr;
}

bool VideoAdNetwork::isReady(const std::string& placementId) const {
    const Placement* p = find(placementId);
    return p && p->load.loaded();
}

void VideoAdNetwork::startLoad(Placement& p) {
    float rate = settings_.videoFillRate;
    // A rate of 1 or more fills and 0 or less does not, and neither uses up a random number. At
    // 0.25, a draw of 0.1 fills and 0.6 does not.
    bool fills = rate >= 1 || (rate > 0 && std::uniform_real_distribution<float>(0, 1)(random_) < rate);
    p.load.start(fills, "No fill", settings_.latency);
}

void VideoAdNetwork::queue(std::function<void(VideoAdListener&)> call) {
    queued_.push_back(std::move(call));
}

void VideoAdNetwork::fail(const std::string& placementId, const std::string& message) {
    log::info("video ad network: ", message);
    queue([message](VideoAdListener& l) { l.onVideoAdError(message); });
    queue([placementId](VideoAdListener& l) { l.onVideoAdFinish(placementId, VideoShowResult::Failed); });
}

void VideoAdNetwork::show(const std::string& placementId) {
    if (!initialized_)
        return fail(placementId, "cannot show " + placementId + ": the network is not running");
    Placement* p = find(placementId);
    if (!p) return fail(placementId, "cannot show " + placementId + ": no such placement");
    if (showing_) return fail(placementId, "cannot show " + placementId + ": a video is already on screen");
    if (!p->load.loaded()) return fail(placementId, "cannot show " + placementId + ": it is not ready");
    // Started before the outcome is looked at, so a show that fails to play uses up its advert
    // too.
    startLoad(*p); // the next advert, for the next request
    if (settings_.outcome == AdOutcome::Fail) {
        log::info("video ad network: ", placementId, " failed to play");
        queue([placementId](VideoAdListener& l) { l.onVideoAdFinish(placementId, VideoShowResult::Failed); });
        return;
    }
    showing_ = Showing{placementId, 0};
    log::debug("video ad network: ", placementId, " shown");
    queue([placementId](VideoAdListener& l) { l.onVideoAdStart(placementId); });
}

void VideoAdNetwork::finish(VideoShowResult result) {
    // Copied out because the id lives inside `showing_`, which the next line destroys. Callers
    // must have checked that a video is showing.
    std::string placementId = showing_->placement;
    showing_.reset();
    log::debug("video ad network: ", placementId, " ", videoShowResultName(result));
    queue([placementId, result](VideoAdListener& l) { l.onVideoAdFinish(placementId, result); });
}

void VideoAdNetwork::advance(float seconds) {
    // A NaN added to `elapsed` would stay there and fail every later comparison, so the video
    // would never end. Bad steps count as zero and still deliver queued calls.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    for (auto& p : placements_) {
        if (!p.load.step(seconds)) continue;
        if (p.load.loaded()) {
            std::string id = p.id;
            queue([id](VideoAdListener& l) { l.onVideoAdReady(id); });
        } else {
            startLoad(p); // a real network keeps trying
        }
    }
    if (showing_) {
        showing_->elapsed += seconds;
        if (settings_.outcome == AdOutcome::Skip && showing_->elapsed >= settings_.skipAfterSeconds)
            finish(VideoShowResult::Skipped);
        else if (showing_->elapsed >= settings_.videoSeconds)
            finish(VideoShowResult::Finished);
    }
    // Calls queued by a listener wait for the next step; a listener removed meanwhile hears nothing.
    auto calls = std::move(queued_);
    queued_.clear();
    for (auto& call : calls) {
        // Looping over a copy lets a callback add or remove listeners without invalidating the
        // iteration. The lookup in the live list skips one that an earlier callback removed; one
        // just added hears from the next queued call onwards.
        auto listeners = listeners_;
        for (auto* l : listeners)
            if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) call(*l);
    }
}

void VideoAdNetwork::collectOverlay(AdOverlay& out) const {
    if (!showing_) return;
    FullScreenAd s;
    s.kind = FullScreenKind::NetworkVideo;
    s.id = showing_->placement;
    s.elapsed = showing_->elapsed;
    s.length = settings_.videoSeconds;
    // With the skip at 5 s, 3.5 s elapsed gives a countdown of 1.5. At 6 s the difference is -1,
    // which becomes 0 and allows closing.
    float left = settings_.skipAfterSeconds - showing_->elapsed;
    s.countdown = left > 0 ? left : 0;
    s.canClose = s.countdown <= 0;
    out.screens.push_back(s);
}

bool VideoAdNetwork::pressClose() {
    if (!showing_ || showing_->elapsed < settings_.skipAfterSeconds) return false;
    finish(VideoShowResult::Skipped);
    return true;
}

bool VideoAdNetwork::pressAdvert() {
    if (!showing_) return false;
    // The tap is only logged: the video keeps running and no listener is told.
    log::info("video ad network: ", showing_->placement, " opened the advertiser's page");
    return true;
}

} // namespace tf
