#pragma once
// The hook between the headless engine and the windowed front end. The presentation
// library (window, renderer, audio device, input devices) registers its runner at start-up;
// headless builds and tests have none.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace tf {

class World;
class FrameTimes;

struct PresentationOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;
    int64_t frames = -1;             // stop after this many frames (-1: until quit)
    std::string screenshot;          // write a PNG of the last frame here
    std::filesystem::path dataDir;   // F12 screenshots go here
    std::function<void()> afterFrame; // the caller's per-frame work (the bot, progress)
    FrameTimes* frameTimes = nullptr; // when given, each frame's wall time goes here
    /// Whether the player has pinned a quality level; while not, the frame-time governor
    /// trades looks for speed (FrameGovernor.h). Asked about once a second.
    std::function<bool()> qualityPinned;
};

struct PresentationResult {
    bool opened = false; // false: no display or no GL; the caller runs headless instead
    int64_t frames = 0;
    std::string error;   // why no window opened, or (opened) why the run failed, already logged
};

using WindowedRunner = PresentationResult (*)(World&, const PresentationOptions&);

void setWindowedRunner(WindowedRunner runner);
WindowedRunner windowedRunner();

} // namespace tf
