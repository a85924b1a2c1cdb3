// The browser's frame loop: each frame is one call from the browser's frame callback
// (requestAnimationFrame), so the page stays responsive between frames.
#include "platform/core/Log.h"
#include "platform/render/FrameLoop.h"

#include <emscripten.h>

#include <algorithm>
#include <memory>

namespace tf {
namespace {

struct BrowserLoop {
    std::function<bool()> frame;
    std::function<void()> ended;
};

std::unique_ptr<BrowserLoop> running;

// The time the frames take inside the browser's callback (the game's own work, GL calls
// included), over the last frames: what the page and the tests read as the frame time.
constexpr int kTimedFrames = 120;
double frameMs[kTimedFrames] = {};
int64_t framesTimed = 0;

void browserFrame() {
    if (!running) return;
    bool more = false;
    double start = emscripten_get_now();
    try {
        more = running->frame();
    } catch (const std::exception& e) {
        log::error("the frame failed: ", e.what());
    }
    frameMs[framesTimed++ % kTimedFrames] = emscripten_get_now() - start;
    if (more) return;
    emscripten_cancel_main_loop();
    std::unique_ptr<BrowserLoop> done = std::move(running);
    done->ended();
    log::info("the game has ended");
    // The page says so and offers to start again.
    EM_ASM({ if (Module['onGameEnded']) Module['onGameEnded'](); });
}

} // namespace

void runFrameLoop(std::function<bool()> frame, std::function<void()> ended) {
    running = std::make_unique<BrowserLoop>(BrowserLoop{std::move(frame), std::move(ended)});
    // 0 frames per second: the browser's own rate. The last argument hands the loop over
    // for good: the caller's stack frame stays as it is and nothing after this call runs.
    emscripten_set_main_loop(&browserFrame, 0, 1);
}

} // namespace tf

/// The mean time of the last frames (up to 120) in milliseconds; 0 before the first.
extern "C" EMSCRIPTEN_KEEPALIVE double triform_frame_ms() {
    int64_t n = std::min<int64_t>(tf::framesTimed, tf::kTimedFrames);
    double sum = 0;
    for (int64_t i = 0; i < n; ++i) sum += tf::frameMs[i];
    return n ? sum / static_cast<double>(n) : 0.0;
}
