#pragma once
// Frames of a fixed step, and stated times turned into frames: a test says "run 3.4 s" or
// "run until the panel is up, for at most 5 s", not the frame loop. SceneHarness runs its
// timeline on a game host; WorldTimeline runs one on a bare world, for tests of components
// and engine parts that need no host.
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tf::testsupport {

class Timeline {
  public:
    float step = 0.02f; // the frame step: one physics step per frame unless a test sets another

    virtual ~Timeline() = default;

    /// Runs n frames of `step`.
    void frames(int n) { advance(n, step); }
    void frame() { advance(1, step); }
    /// The frames it takes `seconds` to pass at `step` (a stated time ends on a frame).
    int framesIn(double seconds) const { return std::max(0, int(std::ceil(seconds / step - 1e-3))); }
    /// Runs until `seconds` have passed, calling `everyFrame` after each frame.
    void runFor(double seconds, const std::function<void()>& everyFrame = {}) {
        const int n = framesIn(seconds);
        for (int i = 0; i < n; ++i) {
            frame();
            if (everyFrame) everyFrame();
        }
    }
    /// Runs frames until `done` holds, for at most `seconds`; returns whether it holds.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        const int n = framesIn(seconds);
        for (int i = 0; i < n && !done(); ++i) frame();
        return done();
    }

  protected:
    virtual void advance(int n, float dt) = 0;
};

/// A bare world on a timeline: only the systems a test adds itself.
class WorldTimeline : public Timeline {
  public:
    World world;

  protected:
    void advance(int n, float dt) override {
        for (int i = 0; i < n; ++i) world.frame(dt);
    }
};

} // namespace tf::testsupport
