#include "platform/packages/ads/AdLoad.h"

namespace tf {

void AdLoad::start(bool fills, std::string error, float latency) {
    state_ = State::Loading;
    fills_ = fills;
    error_ = fills ? std::string() : std::move(error);
    remaining_ = latency > 0 ? latency : 0;
}

bool AdLoad::step(float seconds) {
    if (state_ != State::Loading) return false;
    remaining_ -= seconds;
    // A load never ends inside the call that started it: at the earliest on the next step.
    if (remaining_ > 0) return false;
    state_ = fills_ ? State::Loaded : State::Failed;
    return true;
}

void AdLoad::clear() {
    state_ = State::Idle;
    error_.clear();
}

} // namespace tf
