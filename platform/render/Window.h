#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context, and the Dear ImGui context the UI
// draws into. Works without a display server under SDL_VIDEODRIVER=offscreen (EGL).
// Device events come out as plain structs; no SDL type leaves this folder.
#include "platform/input/DeviceEvent.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ImFont;

namespace tf {

// Device events are the headless DeviceEvent (platform/input): the window makes them, the
// device router routes them, input scripts record and replay them.
using WindowEventType = DeviceEventType;
using WindowEvent = DeviceEvent;

enum class UiFont { Regular, Bold, Large };

struct WindowOptions {
    std::string title = "Triform";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool resizable = true;
    bool ui = true; // set up Dear ImGui
    float uiFontSize = 18.0f;
    std::string uiFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string uiBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

class Window {
  public:
    /// Opens the window and makes its GL context current. nullptr, with one log line (and
    /// the reason in `whyNot`), when there is no display or no OpenGL 3.3.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string* whyNot = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Everything that happened since the last call. Feeds the UI too.
    std::vector<WindowEvent> pollEvents();
    /// Shows the frame (read screenshots before this).
    void swap();
    /// Makes this window's GL context current again (after another window took it).
    void makeCurrent();

    glm::ivec2 size() const;         // window units
    glm::ivec2 drawableSize() const; // pixels: what Renderer::render wants
    bool fullscreen() const;
    /// Borderless fullscreen on the current display. False (logged) when refused.
    bool setFullscreen(bool on);
    bool toggleFullscreen() { return setFullscreen(!fullscreen()); }
    void setVsync(bool on);
    /// Hides the pointer and reports only its motion (no edge of the screen stops it).
    void setRelativePointer(bool on);
    void setTitle(const std::string& title);
    /// "x11", "wayland", "offscreen", ...
    std::string videoDriver() const;
    /// True when the screen is above all a touch screen (a phone's, a tablet's): its touch
    /// controls are the default. Desktops say no, touch screen or not.
    bool touchFirst() const;
    /// The GL implementation, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    std::string glRenderer() const;

    /// Dear ImGui: widgets are drawn between beginUi and endUi (after Renderer::render,
    /// before swap). Without a UI both do nothing.
    bool hasUi() const;
    void beginUi();
    void endUi();
    /// True when the UI uses the mouse or keyboard this frame (game input should not).
    bool uiWantsMouse() const;
    bool uiWantsKeyboard() const;
    /// The fonts baked for the UI; Regular is ImGui's default font. nullptr without a UI.
    ImFont* uiFont(UiFont font) const;

  private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace tf
