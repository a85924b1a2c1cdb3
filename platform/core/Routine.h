#pragma once
// Routines: C++20 coroutines that wait game seconds or one frame and resume from the world's
// frame loop. Write them as member functions returning Routine:
//   Routine Blink() { for (;;) { co_await waitSeconds(0.5f); toggle(); } }
// and start them with startRoutine(Blink()). They end with their component's entity
// (destroyed or deactivated) or when stopped.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace tf {

class Routine {
public:
    struct promise_type {
        enum class Wait { None, Time, Frame };
        Wait wait = Wait::None;
        double until = 0;     // game time to resume at
        int64_t afterFrame = 0; // resume in a frame after this one

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from free lists by size: starting a routine again (a pooled round's
        // lifetime, say) reuses the memory of one that ended.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }

private:
    Handle h_;
};

/// Waits the given seconds of game time (stands still at time scale 0).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
/// Waits until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(float seconds) { return {seconds}; }
inline NextFrame nextFrame() { return {}; }

} // namespace tf
