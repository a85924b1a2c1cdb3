/*
 * Splits a script into one queue triggered by frame and one by time, each read through a cursor
 * that moves forward until the next script, then merges what both release.
 */
#include "platform/input/InputScriptPlayer.h"

#include <algorithm>

namespace tf {

void InputScriptPlayer::setScript(InputScript script) {
    byFrame_.clear();
    byTime_.clear();
    nextFrame_ = nextTime_ = 0;
    for (auto& e : script.events)
        (e.atTime ? byTime_ : byFrame_).push_back(std::move(e));
    // Stable, so that events of one trigger keep their line order.
    std::stable_sort(byFrame_.begin(), byFrame_.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    std::stable_sort(byTime_.begin(), byTime_.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

void InputScriptPlayer::takeDue(int64_t frame, double unscaledTime, std::vector<InputEvent>& out) {
    // Holds pointers into the queues, which stay put until setScript refills them.
    due_.clear();
    while (nextFrame_ < byFrame_.size() && byFrame_[nextFrame_].frame <= frame)
        due_.push_back(&byFrame_[nextFrame_++]);
    while (nextTime_ < byTime_.size() && byTime_[nextTime_].time <= unscaledTime)
        due_.push_back(&byTime_[nextTime_++]);
    std::stable_sort(due_.begin(), due_.end(), [](auto* a, auto* b) { return a->line < b->line; });
    for (const auto* e : due_)
        out.push_back(e->event);
}

} // namespace tf
