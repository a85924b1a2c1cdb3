/*
 * Drives the simulated network from the main loop: advance() steps the adverts and then runs the
 * queued events, and adverts call back in for load verdicts and for their place on screen. Banners
 * and interstitials belong to the caller and are tracked by weak references, but an interstitial
 * on screen is also held strongly. The rewarded video counts as being above any interstitial, both
 * in the overlay and for presses. Its reward is posted to the event thread, so those handlers run
 * off the main loop.
 */
#include "platform/packages/ads/PrimaryAdNetwork.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace tf {

// The random generator reads the seed from settings_, not from the moved-from parameter; this
// relies on settings_ being declared before random_.
PrimaryAdNetwork::PrimaryAdNetwork(AdSettings settings)
    : settings_(std::move(settings)), random_(settings_.seed),
      rewarded_(std::make_shared<RewardedVideo>(this)), events_(std::make_unique<AdEventThread>()) {}

PrimaryAdNetwork::~PrimaryAdNetwork() {
    // The thread first: what it still delivers may reach the rewarded video.
    events_.reset();
    queued_.clear();
    // Adverts still held elsewhere get a null network pointer, which their methods test before
    // using it. Interstitials on screen are reached too, because onScreen_ keeps them alive.
    for (auto& w : banners_)
        if (auto b = w.lock()) b->network_ = nullptr;
    for (auto& w : interstitials_)
        if (auto i = w.lock()) i->network_ = nullptr;
    rewarded_->network_ = nullptr;
}

void PrimaryAdNetwork::setSettings(const AdSettings& settings) {
    // Reseeds only on a new seed, so changing another setting does not restart the random
    // sequence.
    if (settings.seed != settings_.seed) random_.seed(settings.seed);
    settings_ = settings;
}

bool PrimaryAdNetwork::initialize(const std::string& appId) {
    if (initialized_) {
        if (appId != appId_)
            log::warning("primary ad network: already running for app ", appId_, "; the app id ", appId,
                         " is ignored");
        return true;
    }
    if (appId.empty()) {
        // Changes only the error that later loads report; a later call with a valid id can still
        // start the network.
        initFailed_ = true;
        log::error("primary ad network: initialisation failed: no app id is set");
        return false;
    }
    initialized_ = true;
    appId_ = appId;
    log::info("primary ad network: started for app ", appId, " (", settings_.describe(), ")");
    return true;
}

std::shared_ptr<Banner> PrimaryAdNetwork::createBanner(const std::string& unitId, BannerSize size,
                                                       BannerPosition position) {
    auto banner = std::make_shared<Banner>(this, unitId, size, position);
    // A banner whose last outside reference is dropped leaves the overlay at once, and advance()
    // later removes the expired entry.
    banners_.push_back(banner);
    return banner;
}

std::shared_ptr<Interstitial> PrimaryAdNetwork::createInterstitial(const std::string& unitId) {
    auto ad = std::make_shared<Interstitial>(this, unitId);
    interstitials_.push_back(ad);
    return ad;
}

PrimaryAdNetwork::Verdict PrimaryAdNetwork::decideLoad(const std::string& unitId) {
    if (!initialized_)
        return {false, initFailed_ ? "Network initialisation failed" : "Network not initialised"};
    if (unitId.empty()) return {false, "No ad unit id"};
    // Tested before the rate, so a failing outcome wins even at a fill rate of 1.
    if (settings_.outcome == AdOutcome::Fail) return {false, "Internal error"};
    float rate = settings_.primaryFillRate;
    // At a rate of 0.7 a draw of 0.65 fills and one of 0.8 does not. Rates of 0 and 1 take no
    // draw, so they leave the random sequence where it was.
    bool fills = rate >= 1 || (rate > 0 && std::uniform_real_distribution<float>(0, 1)(random_) < rate);
    return {fills, fills ? "" : "No fill"};
}

void PrimaryAdNetwork::queue(std::function<void()> event) {
    queued_.push_back(std::move(event));
}

void PrimaryAdNetwork::deliverReward() {
    // The event holds its own reference to the video, not to the network, so the video stays alive
    // until the event has run.
    events_->post([video = rewarded_] { video->onRewarded.emit(AdReward{}); });
}

void PrimaryAdNetwork::putOnScreen(std::shared_ptr<Interstitial> ad) {
    onScreen_.push_back(std::move(ad));
}

void PrimaryAdNetwork::takeOffScreen(const Interstitial* ad) {
    std::erase_if(onScreen_, [ad](const auto& p) { return p.get() == ad; });
}

void PrimaryAdNetwork::advance(float seconds) {
    // A negative or non-finite step counts as zero time, but queued events are still delivered.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // Strong copies: an advert may drop its last reference while it steps.
    std::vector<std::shared_ptr<Banner>> banners;
    std::erase_if(banners_, [](const auto& w) { return w.expired(); });
    for (auto& w : banners_)
        if (auto b = w.lock()) banners.push_back(std::move(b));
    for (auto& b : banners)
        b->step(seconds);

    std::vector<std::shared_ptr<Interstitial>> ads;
    std::erase_if(interstitials_, [](const auto& w) { return w.expired(); });
    for (auto& w : interstitials_)
        if (auto a = w.lock()) ads.push_back(std::move(a));
    for (auto& a : ads)
        a->step(seconds);

    rewarded_->step(seconds);

    // Events queued by a handler wait for the next step.
    auto events = std::move(queued_);
    // A moved-from vector has no guaranteed content, so it is cleared before handlers can add to
    // it. Running from the local list keeps those additions from disturbing the loop.
    queued_.clear();
    for (auto& e : events)
        e();
}

void PrimaryAdNetwork::collectOverlay(AdOverlay& out) const {
    for (auto& w : banners_)
        if (auto b = w.lock(); b && b->onScreen())
            out.banners.push_back(
                {b->unitId(), b->size(), b->position(), bannerWidth(b->size()), bannerHeight(b->size())});
    // onScreen_ is in the order of showing, so the newest interstitial is drawn over the older
    // ones.
    for (auto& a : onScreen_) {
        FullScreenAd s;
        s.kind = FullScreenKind::Interstitial;
        s.id = a->unitId();
        s.elapsed = a->elapsed();
        s.countdown = a->closeCountdown();
        s.canClose = s.countdown <= 0;
        out.screens.push_back(s);
    }
    // Added last to be drawn on top, which matches pressClose and pressAdvert trying the video
    // first.
    if (rewarded_->isPlaying()) {
        FullScreenAd s;
        s.kind = FullScreenKind::RewardedVideo;
        s.id = rewarded_->unitId();
        s.elapsed = rewarded_->elapsed();
        s.length = settings_.videoSeconds;
        s.countdown = rewarded_->skipCountdown();
        s.canClose = s.countdown <= 0;
        out.screens.push_back(s);
    }
}

bool PrimaryAdNetwork::pressClose() {
    if (rewarded_->isPlaying()) return rewarded_->skip();
    if (onScreen_.empty()) return false;
    // This copy keeps the advert alive until close() returns. While its countdown runs, close()
    // gives false and the advert stays.
    auto top = onScreen_.back(); // close() drops the network's reference
    return top->close();
}

// A tap does not end an interstitial's showing; it stays up until it is closed.
bool PrimaryAdNetwork::pressAdvert() {
    if (rewarded_->isPlaying()) return rewarded_->click();
    if (onScreen_.empty()) return false;
    log::info("primary ad network: interstitial ", onScreen_.back()->unitId(),
              " opened the advertiser's page");
    return true;
}

bool PrimaryAdNetwork::waitForEvents(std::chrono::milliseconds timeout) {
    return events_->waitIdle(timeout);
}

} // namespace tf
