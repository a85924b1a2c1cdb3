/*
 * Splits each frame's duration into three records: a histogram of 0.1 ms bins, a ring of recent
 * frames, and a running total per quality. Adding a frame feeds them and the queries only read
 * them. Percentiles walk the histogram, so they need no sort and their memory stays fixed however
 * long the run. The recent median partly sorts a scratch buffer shared between calls, so two
 * threads must not ask one object for it at once.
 */
#include "platform/core/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tf {

FrameTimes::FrameTimes() : bins_(kBins, 0), recent_(kRecent), scratch_(kRecent) {
    uses_.reserve(64);
}

void FrameTimes::add(double seconds, double now, const QualityInForce& quality) {
    const double ms = std::max(seconds, 0.0) * 1e3;
    recent_[next_] = {now, float(ms)};
    next_ = (next_ + 1) % kRecent;
    auto use = std::find_if(uses_.begin(), uses_.end(), [&](const Use& u) { return u.quality == quality; });
    if (use == uses_.end()) {
        uses_.push_back({quality, 0});
        // push_back may move the storage, so the iterator is taken afresh.
        use = uses_.end() - 1;
    }
    use->seconds += std::max(seconds, 0.0);
    // Leaves only after the ring and the quality total are updated, because those count the
    // skipped frames too.
    if (now < skip_) return;
    // 16.67 ms lands in bin 166, which percentile() reports as its middle, 16.65 ms.
    ++bins_[size_t(std::min(double(kBins - 1), std::floor(ms * 10)))];
    ++counted_;
}

double FrameTimes::percentile(double p) const {
    if (counted_ == 0) return 0;
    const size_t want = size_t(std::ceil(std::clamp(p, 0.0, 1.0) * double(counted_)));
    size_t seen = 0;
    for (int i = 0; i < kBins; ++i) {
        seen += bins_[size_t(i)];
        // Asking for at least one frame keeps p = 0 from stopping at an empty first bin.
        if (seen >= std::max<size_t>(want, 1)) return (i + 0.5) / 10.0;
    }
    return (kBins - 0.5) / 10.0;
}

double FrameTimes::recentMedian(double now, double span) const {
    size_t n = 0;
    for (const Recent& r : recent_)
        if (r.end > now - span && r.end <= now) scratch_[n++] = r.ms;
    if (n == 0) return 0;
    // An even count takes the upper of the two middle values: of 4 frames, index 2.
    auto mid = scratch_.begin() + std::ptrdiff_t(n / 2);
    std::nth_element(scratch_.begin(), mid, scratch_.begin() + std::ptrdiff_t(n));
    return *mid;
}

double FrameTimes::recentSeconds(double now, double since) const {
    double s = 0;
    for (const Recent& r : recent_)
        if (r.end > since && r.end <= now) s += r.ms / 1e3;
    return s;
}

std::string FrameTimes::summaryLine() const {
    char line[96];
    std::snprintf(line, sizeof line, "frame time ms: p50 %.1f p95 %.1f p99 %.1f", percentile(0.5), percentile(0.95),
                  percentile(0.99));
    return line;
}

std::string FrameTimes::describe(const QualityInForce& q, const std::vector<std::string>& levelNames) {
    std::string s = q.level >= 0 && size_t(q.level) < levelNames.size() ? levelNames[size_t(q.level)]
                                                                       : "level " + std::to_string(q.level);
    if (q.scalePercent != 100) s += " at " + std::to_string(q.scalePercent) + "% scale";
    if (q.antiAliasingOff) s += ", no anti-aliasing";
    if (q.shadowsOff) s += ", no shadows";
    return s;
}

std::string FrameTimes::qualityLine(const std::vector<std::string>& levelNames) const {
    std::string s = "quality levels used:";
    char seconds[32];
    for (size_t i = 0; i < uses_.size(); ++i) {
        std::snprintf(seconds, sizeof seconds, " %.1f s", uses_[i].seconds);
        s += (i == 0 ? " " : "; ") + describe(uses_[i].quality, levelNames) + seconds;
    }
    if (uses_.empty()) s += " none";
    return s;
}

} // namespace tf
