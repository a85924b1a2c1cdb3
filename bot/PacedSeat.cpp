/*
 * Holds back wanted control changes and passes them to the wrapped seat in batches, at least a set
 * interval apart. Each look first sends a batch if something is pending and the interval has
 * passed, then returns the wrapped seat's view, so changes move only when look is called.
 */
#include "bot/PacedSeat.h"

namespace tf {
namespace {

// A name not yet sent counts as different, even if its value is zero or false.
template <class Map> bool differs(const Map& wanted, const Map& done) {
    for (const auto& [name, value] : wanted) {
        auto it = done.find(name);
        if (it == done.end() || it->second != value) return true;
    }
    return false;
}

} // namespace

// The rate must be above zero: 10 moves a second gives a 0.1 s interval.
PacedSeat::PacedSeat(BotSeat& seat, double movesPerSecond) : seat_(seat), every_(1.0 / movesPerSecond) {}

bool PacedSeat::pending() const {
    return tap_ || motion_.x != 0 || motion_.y != 0 || differs(keys_, keysDone_) || differs(axes_, axesDone_) ||
           differs(buttons_, buttonsDone_);
}

const PlayerView& PacedSeat::look() {
    // A small margin keeps the pace at the fixed frame steps (0.1 s is not a whole number of
    // them in binary).
    if (pending() && seat_.clock() - lastMove_ >= every_ - 1e-6) {
        lastMove_ = seat_.clock();
        ++moves_;
        for (const auto& [k, down] : keys_)
            if (auto it = keysDone_.find(k); it == keysDone_.end() || it->second != down) seat_.key(k, down);
        keysDone_ = keys_;
        for (const auto& [name, value] : axes_)
            if (auto it = axesDone_.find(name); it == axesDone_.end() || it->second != value) seat_.axis(name, value);
        axesDone_ = axes_;
        for (const auto& [name, down] : buttons_)
            if (auto it = buttonsDone_.find(name); it == buttonsDone_.end() || it->second != down)
                seat_.button(name, down);
        buttonsDone_ = buttons_;
        // Runs after the sent state is copied, so these releases count as new differences and go
        // out with a later batch, at least one interval after the press.
        for (const auto& [k, _] : keysLater_) keys_[k] = false;
        keysLater_.clear();
        for (const auto& [name, _] : buttonsLater_) buttons_[name] = false;
        buttonsLater_.clear();
        if (tap_) seat_.tap(*tap_);
        tap_.reset();
        if (motion_.x != 0 || motion_.y != 0) seat_.look(motion_);
        motion_ = vec2(0.0f);
    }
    return seat_.look();
}

} // namespace tf
