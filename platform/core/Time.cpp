/*
 * Guards the clock's settings and advances scaled and unscaled time once per frame, from a real
 * step that is first brought into range.
 */
#include "platform/core/Time.h"

#include "platform/core/Log.h"

#include <cmath>

namespace tf {

bool Time::setFixedDeltaTime(float step) {
    // Negated so that NaN, which fails every comparison, is refused too.
    if (!(step > 0) || !std::isfinite(step)) {
        log::warning("fixed step ", step, " refused: it must be a positive number of seconds");
        return false;
    }
    fixedDeltaTime_ = step;
    return true;
}

bool Time::setTimeScale(float scale) {
    if (!(scale >= 0) || !std::isfinite(scale)) {
        log::warning("time scale ", scale, " refused: it must be zero or more");
        return false;
    }
    timeScale_ = scale;
    return true;
}

void Time::beginFrame(float realStep) {
    if (!(realStep >= 0) || !std::isfinite(realStep)) realStep = 0;
    if (realStep > kMaxFrameStep) realStep = kMaxFrameStep;
    unscaledDeltaTime_ = realStep;
    // At scale 0.5, a 2 s hitch is clamped to 1/3 s and adds 1/6 s.
    deltaTime_ = realStep * timeScale_;
    unscaledTime_ += realStep;
    time_ += deltaTime_;
    ++frameCount_;
}

void Time::reset() { *this = Time(); }

} // namespace tf
