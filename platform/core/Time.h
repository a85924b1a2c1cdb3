#pragma once
// Frame time. Game time is scaled by the time scale; unscaled time is not. Inside the
// fixed phase the frame step reads as the fixed step and game time as that step's own time,
// as fixed-step code expects: whatever the frame step, the fixed steps of a run see the same
// times (one fixed step apart), so a rate counted in game time does not depend on the frames.
#include <cstdint>

namespace tf {

class Time {
public:
    static constexpr float kMaxFrameStep = 1.0f / 3.0f;

    /// Game time; inside a fixed step, the time that step has brought the simulation to.
    double time() const { return inFixed_ ? fixedTime_ : time_; }
    double unscaledTime() const { return unscaledTime_; }
    /// Scaled step of this frame (the fixed step during the fixed phase).
    float deltaTime() const { return inFixed_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    /// Sets the fixed step; values that are not positive and finite are refused (false).
    bool setFixedDeltaTime(float step);
    float timeScale() const { return timeScale_; }
    /// Sets the time scale; negative or non-finite values are refused (false).
    bool setTimeScale(float scale);
    int64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixed_; }

    // Driven by the world's frame loop.
    void beginFrame(float realStep);
    /// The fixed phase runs one step that brings the simulation to `stepTime`.
    void beginFixedStep(double stepTime) {
        inFixed_ = true;
        fixedTime_ = stepTime;
    }
    void endFixedStep() { inFixed_ = false; }
    void reset();

private:
    double time_ = 0, unscaledTime_ = 0;
    double fixedTime_ = 0;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1;
    int64_t frameCount_ = 0;
    bool inFixed_ = false;
};

} // namespace tf
