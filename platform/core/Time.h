#pragma once
// Frame time. Game time is scaled by the time scale; unscaled time is not. Inside the
// fixed phase the frame step reads as the fixed step, as fixed-step code expects.
#include <cstdint>

namespace tf {

class Time {
public:
    static constexpr float kMaxFrameStep = 1.0f / 3.0f;

    double time() const { return time_; }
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
    void setInFixed(bool on) { inFixed_ = on; }
    void reset();

private:
    double time_ = 0, unscaledTime_ = 0;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1;
    int64_t frameCount_ = 0;
    bool inFixed_ = false;
};

} // namespace tf
