#pragma once
// Private to platform/render: the Dear ImGui context of one window, on ImGui's SDL2 and
// OpenGL 3 backends, with the UI fonts baked from TTF files.
#include "platform/render/Window.h"

#include <string>

struct SDL_Window;
union SDL_Event;
struct ImGuiContext;

namespace tf {

class UiContext {
  public:
    UiContext() = default;
    ~UiContext();
    UiContext(const UiContext&) = delete;
    UiContext& operator=(const UiContext&) = delete;

    /// Needs the window's GL context current. False (logged) when a backend cannot start.
    bool init(SDL_Window* window, void* glContext, const WindowOptions& options);
    void processEvent(const SDL_Event& event);
    void begin();
    void end();
    bool wantsMouse() const;
    bool wantsKeyboard() const;
    ImFont* font(UiFont which) const;

  private:
    ImFont* loadFont(const std::string& path, float size, bool required);

    ImGuiContext* context_ = nullptr;
    bool sdlBackend_ = false;
    bool glBackend_ = false;
    bool inFrame_ = false;
    ImFont* fonts_[3] = {nullptr, nullptr, nullptr};
};

} // namespace tf
