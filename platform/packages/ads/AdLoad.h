#pragma once
// One advert load in progress: the network decides at the start whether it will fill, and the
// result arrives after the latency, on a network step.
#include <string>

namespace tf {

/// What a load asks for: no targeting, no extras.
struct LoadRequest {};

class AdLoad {
  public:
    enum class State { Idle, Loading, Loaded, Failed };

    /// Starts a load that ends after `latency` seconds, with an advert or with `error`.
    void start(bool fills, std::string error, float latency);
    /// Advances the load; true in the step where it ends (state Loaded or Failed).
    bool step(float seconds);
    /// The advert was shown (or thrown away): nothing is loaded any more.
    void clear();

    State state() const { return state_; }
    bool loaded() const { return state_ == State::Loaded; }
    bool loading() const { return state_ == State::Loading; }
    const std::string& error() const { return error_; }

  private:
    State state_ = State::Idle;
    bool fills_ = false;
    float remaining_ = 0;
    std::string error_;
};

} // namespace tf
