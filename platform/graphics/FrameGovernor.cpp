#include "platform/graphics/FrameGovernor.h"

#include "platform/core/AppServices.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tf {

namespace {

constexpr int kSmallestScalePercent = 50; // of the window: below that the picture falls apart
constexpr int kScaleStepPercent = 75;
constexpr double kClimbRegret = 10, kLongestClimbWait = 120;

std::vector<std::string> namesOf(const std::vector<QualitySettings>& table) {
    std::vector<std::string> names;
    for (const QualitySettings& q : table) names.push_back(q.name);
    return names;
}

} // namespace

FrameGovernor::FrameGovernor(std::vector<QualitySettings> table) : table_(std::move(table)) {}

QualitySettings FrameGovernor::settings() const {
    QualitySettings q = qualityAt(table_, state_.level);
    q.renderScale *= float(state_.scalePercent) / 100.f;
    if (state_.antiAliasingOff) q.antiAliasing = 0;
    if (state_.shadowsOff) q.shadowMapSize = 0;
    return q;
}

// The next step down from `from`, when there is one.
bool FrameGovernor::canTake(const QualityInForce& from, QualityInForce& to) const {
    const QualitySettings& q = qualityAt(table_, from.level);
    const float windowPercent = q.renderScale * float(from.scalePercent);
    to = from;
    if (from.scalePercent == 100 && windowPercent > float(kSmallestScalePercent) + 0.5f) {
        to.scalePercent = int(std::max(float(kScaleStepPercent), float(kSmallestScalePercent) / q.renderScale));
        return true;
    }
    // A picture drawn below the window's size is not smoothed anyway (see Renderer.h).
    if (!from.antiAliasingOff && q.antiAliasing > 0 && windowPercent >= 99.5f) return to.antiAliasingOff = true;
    if (!from.shadowsOff && q.shadowMapSize > 0) return to.shadowsOff = true;
    if (from.level + 1 >= int(table_.size())) return false;
    // The next level, with what has been taken off kept off; its own scale when smaller.
    to.level = from.level + 1;
    const QualitySettings& next = qualityAt(table_, to.level);
    const float wanted = std::min(windowPercent, next.renderScale * 100.f);
    to.scalePercent = std::clamp(int(std::lround(wanted / next.renderScale)), 1, 100);
    return true;
}

// The step up that `from` was reached by, when it is not the start.
bool FrameGovernor::canGiveBack(const QualityInForce& from, QualityInForce& to) const {
    if (from == QualityInForce{ceiling_}) return false;
    // The states above, walked down from the start: the last one that leads to `from`.
    QualityInForce walk{ceiling_}, next;
    while (canTake(walk, next)) {
        if (next == from) {
            to = walk;
            return true;
        }
        walk = next;
    }
    to = QualityInForce{ceiling_};
    return true;
}

void FrameGovernor::restart(int level, double now) {
    ceiling_ = level;
    state_ = QualityInForce{level};
    lastChange_ = now;
    climbWait_ = 20;
    climbAllowedFrom_ = 0;
    lastClimb_ = -1e30;
}

bool FrameGovernor::frame(const FrameTimes& times, double now, AppServices& app, bool pinned) {
    if (pinned || table_.empty()) {
        // The player's choice stands as it is; the next start is judged afresh.
        state_ = QualityInForce{app.qualityLevel()};
        ceiling_ = -1;
        return false;
    }
    if (ceiling_ < 0 || app.qualityLevel() != state_.level) restart(app.qualityLevel(), now);
    if (now - lastChange_ < kHold) return false;
    const double median = times.recentMedian(now, kSpan);
    if (median <= 0) return false;
    QualityInForce to;
    const char* way = nullptr;
    if (median > kBudget * 1e3 && canTake(state_, to)) {
        way = "down";
        if (now - lastClimb_ < kClimbRegret) {
            climbAllowedFrom_ = now + climbWait_;
            climbWait_ = std::min(climbWait_ * 2, kLongestClimbWait);
        }
    } else if (median < kBudget * kComfortable * 1e3 && now >= climbAllowedFrom_ && canGiveBack(state_, to)) {
        way = "up";
        lastClimb_ = now;
    }
    if (!way) return false;
    state_ = to;
    lastChange_ = now;
    if (to.level != app.qualityLevel()) app.setQualityLevel(to.level, true);
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.1f", median);
    log::info("quality: the median frame of the last 2 s took ", ms, " ms; ", way, " to ",
              FrameTimes::describe(state_, namesOf(table_)));
    return true;
}

} // namespace tf
