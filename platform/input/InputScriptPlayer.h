#pragma once
// Plays an input script: hands out, frame by frame, the events that have become due.
#include "platform/input/InputScript.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tf {

class InputScriptPlayer {
  public:
    /// Replaces the script; its events play from the next frame on.
    void setScript(InputScript script);
    /// Appends the events due at this frame that have not played yet, in line order.
    void takeDue(int64_t frame, double unscaledTime, std::vector<InputEvent>& out);
    /// True when every event has played (or there is no script).
    bool done() const { return nextFrame_ == byFrame_.size() && nextTime_ == byTime_.size(); }

  private:
    // Two queues, each sorted by its trigger, so that a frame costs only its due events.
    std::vector<ScriptedInputEvent> byFrame_, byTime_;
    std::size_t nextFrame_ = 0, nextTime_ = 0;
    std::vector<const ScriptedInputEvent*> due_;
};

} // namespace tf
