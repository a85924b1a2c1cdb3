#pragma once
// Keeps frames near 30 a second by trading looks for speed, from the quality level the game
// chose at the start (by the device's memory, say) downwards and back.
//
// Each frame it is told how long the frame took. When the median frame of the last 2 s is
// slower than 1/30 s it takes one step down: first a smaller render scale (three quarters
// of the level's, not below half the window), then no anti-aliasing (when the picture is still
// drawn at the window's size: a smaller one is not smoothed anyway), then no shadows, then
// the next level of the table, keeping what it took off; when the median is comfortably
// faster (below 60% of 1/30 s) it takes a step back up, never above the level it started
// from. It changes at most once every 3 s, and logs each change once. A step up that has to
// be taken back within 10 s makes the next climb wait longer (20 s, doubling to 2 min), so
// that a frame time near the line does not swing the picture to and fro.
//
// The level it starts from is the one in force when it first looks, and whenever someone
// else sets another (a scene that chose again); while the quality is pinned (the player
// chose one) it stands aside and takes nothing off.
#include "platform/core/FrameTimes.h"
#include "platform/graphics/QualitySettings.h"

#include <vector>

namespace tf {

class AppServices;

class FrameGovernor {
  public:
    static constexpr double kBudget = 1.0 / 30.0; // seconds
    static constexpr double kComfortable = 0.6;   // of the budget
    static constexpr double kSpan = 2.0, kHold = 3.0;

    explicit FrameGovernor(std::vector<QualitySettings> table);

    /// After each frame: the run's frame times (with this frame added), the clock (seconds
    /// since the run began), the application whose quality level it sets, and whether the
    /// player has pinned a quality. Returns true when it changed the quality.
    bool frame(const FrameTimes& times, double now, AppServices& app, bool pinned);

    /// The quality in force: the level and what has been taken off it.
    const QualityInForce& quality() const { return state_; }
    /// The level's settings with the cuts applied.
    QualitySettings settings() const;

  private:
    bool canTake(const QualityInForce& from, QualityInForce& to) const;
    bool canGiveBack(const QualityInForce& from, QualityInForce& to) const;
    void restart(int level, double now);

    std::vector<QualitySettings> table_;
    QualityInForce state_;
    int ceiling_ = -1; // the level it started from; -1 before it has looked
    double lastChange_ = 0;
    double lastClimb_ = -1e30, climbAllowedFrom_ = 0, climbWait_ = 20;
};

} // namespace tf
