#pragma once
// How long the frames of a run took, for the player-facing numbers: percentiles over the run
// (to a tenth of a millisecond), the median of the last few seconds (what the frame-time
// governor judges by), and the time spent at each quality the run drew at. Adding a frame
// allocates nothing once the run has seen its qualities.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tf {

/// One quality a frame was drawn at: a level of the project's table with what the frame-time
/// governor took off it.
struct QualityInForce {
    int level = 0;
    int scalePercent = 100; // of the level's own render scale
    bool antiAliasingOff = false;
    bool shadowsOff = false;
    bool operator==(const QualityInForce&) const = default;
};

class FrameTimes {
  public:
    FrameTimes();

    /// Frames that end before `seconds` of the run are left out of the percentiles (the
    /// settling in of a start); the recent median and the quality times count them all.
    void skipFirst(double seconds) { skip_ = seconds; }

    /// One frame of `seconds`, ending at `now` (seconds since the run began), drawn at `quality`.
    void add(double seconds, double now, const QualityInForce& quality);

    size_t counted() const { return counted_; }
    /// The frame time (ms) that fraction `p` of the counted frames took at most; 0 without any.
    double percentile(double p) const;
    /// The median frame time (ms) of the frames that ended in the last `span` seconds; 0 when
    /// none did.
    double recentMedian(double now, double span) const;
    /// Seconds of frames since `since` (how much the recent median rests on).
    double recentSeconds(double now, double since) const;

    /// "frame time ms: p50 X p95 Y p99 Z".
    std::string summaryLine() const;
    /// "quality levels used: Full 3.0 s, Full at 75% scale 2.1 s, ..." in order of first use.
    std::string qualityLine(const std::vector<std::string>& levelNames) const;
    /// The name of a quality as the lines write it ("Rich at 75% scale, no anti-aliasing").
    static std::string describe(const QualityInForce& q, const std::vector<std::string>& levelNames);

  private:
    static constexpr int kBins = 10000; // 0.1 ms each; the last also takes everything slower
    static constexpr size_t kRecent = 4096;
    std::vector<uint32_t> bins_;
    size_t counted_ = 0;
    double skip_ = 0;
    struct Recent {
        double end = -1e30;
        float ms = 0;
    };
    std::vector<Recent> recent_; // a ring of the last kRecent frames
    size_t next_ = 0;
    mutable std::vector<float> scratch_;
    struct Use {
        QualityInForce quality;
        double seconds = 0;
    };
    std::vector<Use> uses_;
};

} // namespace tf
