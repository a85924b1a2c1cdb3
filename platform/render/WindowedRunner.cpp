// The windowed front end: a window, the renderer and the input devices around the world's
// frame loop. Registered as the windowed runner at start-up; the application falls back to
// a headless run when no window can be opened.
#include "platform/core/FrameTimes.h"
#include "platform/core/Log.h"
#include "platform/core/Presentation.h"
#include "platform/core/World.h"
#include "platform/graphics/FrameGovernor.h"
#include "platform/input/Input.h"
#include "platform/packages/devices/DeviceRouter.h"
#include "platform/render/FrameLoop.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>

namespace tf {
namespace {

namespace fs = std::filesystem;

constexpr float kMaxStep = 1.0f / 3.0f; // a stall (a breakpoint, a dragged window) is one slow frame
constexpr float kScreenshotStep = 1.0f / 60.0f;

/// A new file name under dataDir/screenshots, by date and time.
fs::path screenshotPath(const fs::path& dataDir) {
    std::time_t now = std::time(nullptr);
    char stamp[32] = "shot";
    if (std::tm* t = std::localtime(&now)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", t);
    fs::path dir = dataDir / "screenshots";
    fs::path p = dir / (std::string("triform-") + stamp + ".png");
    std::error_code ec;
    for (int n = 2; fs::exists(p, ec) && n < 1000; ++n)
        p = dir / (std::string("triform-") + stamp + "-" + std::to_string(n) + ".png");
    return p;
}

bool saveScreen(Window& window, const std::string& path) {
    glm::ivec2 px = window.drawableSize();
    return writePng(path, captureFramebuffer(px.x, px.y));
}

/// The last frame's time into the run's frame times, and the governor's look at them.
void governFrame(World& world, const PresentationOptions& options, FrameGovernor& governor, RenderSystem& render,
                 double seconds, double now, bool& pinned, double& pinnedAskedAt, bool fixedStep) {
    if (options.frameTimes) options.frameTimes->add(seconds, now, governor.quality());
    if (fixedStep || !options.frameTimes) return;
    if (now - pinnedAskedAt >= 1.0) {
        pinned = options.qualityPinned && options.qualityPinned();
        pinnedAskedAt = now;
    }
    governor.frame(*options.frameTimes, now, world.app(), pinned);
    const QualityInForce& q = governor.quality();
    render.setQualityCuts(q.scalePercent, q.antiAliasingOff, q.shadowsOff);
}

/// One windowed run: everything the frame loop needs between frames lives here, so that the
/// loop can be driven by a plain loop or by the browser's frame callback.
struct WindowedRun {
    World& world;
    PresentationOptions options;
    PresentationResult result;
    std::unique_ptr<Window> window;
    RenderSystem* render = nullptr;
    Input* input = nullptr;
    DeviceRouter* devices = nullptr;
    std::unique_ptr<DeviceRouter> ownRouter;
    bool fixedStep = false;
    std::chrono::steady_clock::time_point last, began;
    bool shotTaken = false;
    std::unique_ptr<FrameGovernor> governor;
    bool pinned = false;
    double pinnedAskedAt = -1e30;

    WindowedRun(World& w, const PresentationOptions& o) : world(w), options(o) {}

    /// Opens the window and attaches the renderer; false (result.error says why) when not.
    bool start() {
        WindowOptions wo;
        wo.width = options.width;
        wo.height = options.height;
        wo.fullscreen = options.fullscreen;
        window = Window::open(wo, &result.error);
        if (!window) return false;
        // With no display the system may fall back to drawing offscreen: nobody would see that
        // window. Offscreen is for pictures, or when asked for by name.
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        bool offscreenAsked = asked && std::string_view(asked) == "offscreen";
        if (window->videoDriver() == "offscreen" && !offscreenAsked && options.screenshot.empty()) {
            result.error = "no display to open a window on";
            return false;
        }

        // A world shown a second time keeps the render system of the first.
        render = world.system<RenderSystem>();
        if (!render) {
            auto owned = std::make_unique<RenderSystem>();
            render = owned.get();
            world.addSystem(std::move(owned));
        }
        if (!render->attach(*window)) {
            result.error = "the OpenGL renderer does not start on this display";
            return false;
        }
        result.opened = true;
        world.setRendering(true);

        // Device events go through the world's input, which records them and hands them to the
        // device router in its frame step. A world set up without a router gets one for the run.
        input = world.input();
        devices = world.system<DeviceRouter>();
        if (input && !devices) {
            ownRouter = std::make_unique<DeviceRouter>(*input);
            ownRouter->attach(world);
            devices = ownRouter.get();
        }
        if (devices && window->touchFirst()) devices->touchScreenFirst();
        // A picture run steps at a fixed rate, so the same command gives the same picture.
        fixedStep = !options.screenshot.empty();
        last = std::chrono::steady_clock::now();
        began = last;
        // Frame times are judged by the wall clock; a picture run's fixed step keeps its looks.
        // The governor is not offered a step that would take off what is not drawn here.
        governor = std::make_unique<FrameGovernor>(render->qualityTableAsDrawn(world));
        return true;
    }

    /// One frame; false once the run is over.
    bool frame() {
        if (options.frames >= 0 && result.frames >= options.frames) return false;
        bool shotNow = false;
        bool quit = false;
        vec2 windowSize = vec2(window->size());
        for (const WindowEvent& e : window->pollEvents()) {
            if (e.type == WindowEventType::Quit) quit = true;
            if (e.type == WindowEventType::KeyDown && !e.repeat && e.key == "F11") window->toggleFullscreen();
            if (e.type == WindowEventType::KeyDown && !e.repeat && e.key == "F12") shotNow = true;
            if (input) input->deviceEvent(e, windowSize);
        }
        if (quit) return false;
        render->setShowFocus(devices && devices->navigating());

        auto now = std::chrono::steady_clock::now();
        float step = std::chrono::duration<float>(now - last).count();
        last = now;
        if (result.frames > 0) governFrame(world, options, *governor, *render, step,
                                           std::chrono::duration<double>(now - began).count(), pinned,
                                           pinnedAskedAt, fixedStep);
        step = fixedStep ? kScreenshotStep : std::clamp(step, 0.0f, kMaxStep);
        world.frame(step);
        ++result.frames;
        if (options.afterFrame) options.afterFrame();

        window->setRelativePointer(world.app().pointerCaptured());
        if (shotNow) saveScreen(*window, screenshotPath(options.dataDir).string());
        bool lastFrame =
            (options.frames >= 0 && result.frames >= options.frames) || world.app().quitRequested();
        if (lastFrame && !options.screenshot.empty()) {
            shotTaken = true;
            if (!saveScreen(*window, options.screenshot)) // logged by the writer
                result.error = "cannot write the screenshot " + options.screenshot;
        }
        window->swap();
        return !world.app().quitRequested();
    }

    /// Ends the run: the renderer's GL objects go while the window's context still lives; the
    /// world may run on headless afterwards.
    void finish() {
        if (!options.screenshot.empty() && !shotTaken) {
            result.error = "the window was closed before the screenshot " + options.screenshot + " was taken";
            log::error(result.error);
        }
        world.setRendering(false);
        window->setRelativePointer(false);
        render->detach();
        if (ownRouter) ownRouter->detach();
    }
};

PresentationResult runWindowed(World& world, const PresentationOptions& options) {
    auto run = std::make_shared<WindowedRun>(world, options);
    if (!run->start()) return run->result;
    // Returns once the run is over; in the browser it may never return (see FrameLoop.h).
    runFrameLoop([run] { return run->frame(); }, [run] { run->finish(); });
    return run->result;
}

[[maybe_unused]] const bool registered = [] {
    setWindowedRunner(&runWindowed);
    return true;
}();

} // namespace
} // namespace tf
