/*
 * Sets up Dear ImGui for one window and brackets each UI frame: init() loads the fonts and starts
 * the two backends, begin() opens a frame and end() renders it. The flags record how far start-up
 * got and whether a frame is open, and the destructor undoes just that much. The calls that drive
 * ImGui first make this object's context current, since ImGui works on one global current context.
 */
#include "platform/render/UiContext.h"

#include "platform/core/Log.h"

#include "platform/render/GlApi.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <filesystem>
#include <fstream>

namespace tf {
namespace {

// ImGui aborts on a font file it cannot read, so look before handing it over.
bool readable(const std::string& path) {
    // With an error_code a failed lookup reports false instead of throwing.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    return in.gcount() == 4;
}

} // namespace

// An open frame is closed first, then the backends stop in reverse order of starting; both need
// the context, so it goes last.
UiContext::~UiContext() {
    if (!context_) return;
    ImGui::SetCurrentContext(context_);
    if (inFrame_) ImGui::EndFrame();
    if (glBackend_) ImGui_ImplOpenGL3_Shutdown();
    if (sdlBackend_) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context_);
}

// Returns null on failure and leaves the fallback to init(); `required` decides just whether that
// is logged.
ImFont* UiContext::loadFont(const std::string& path, float size, bool required) {
    ImGuiIO& io = ImGui::GetIO();
    if (readable(path)) {
        if (ImFont* f = io.Fonts->AddFontFromFileTTF(path.c_str(), size)) return f;
    }
    if (required) log::warning("ui: cannot read the font ", path, "; using Dear ImGui's built-in font");
    return nullptr;
}

bool UiContext::init(SDL_Window* window, void* glContext, const WindowOptions& options) {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // layout lives in the game's data, not in a file in the cwd
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;

    // A size of 4 or less, such as an unset 0, becomes 18, which makes the large font 36.
    float size = options.uiFontSize > 4.0f ? options.uiFontSize : 18.0f;
    fonts_[0] = loadFont(options.uiFontPath, size, true);
    if (!fonts_[0]) fonts_[0] = io.Fonts->AddFontDefault();
    fonts_[1] = loadFont(options.uiBoldFontPath, size, false);
    fonts_[2] = loadFont(options.uiBoldFontPath, size * 2.0f, false);
    // Bold is settled before large, so large can fall back on it and no slot stays null.
    if (!fonts_[1]) fonts_[1] = fonts_[0];
    if (!fonts_[2]) fonts_[2] = fonts_[1];
    io.FontDefault = fonts_[0];

    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 8.0f;
    style.FrameRounding = 6.0f;
    style.GrabRounding = 6.0f;
    style.WindowBorderSize = 0.0f;

    sdlBackend_ = ImGui_ImplSDL2_InitForOpenGL(window, glContext);
    // The OpenGL backend is tried just when SDL's has started, so a true glBackend_ means both
    // run.
    glBackend_ = sdlBackend_ && ImGui_ImplOpenGL3_Init(glslVersionLine());
    if (!glBackend_) {
        log::error("ui: Dear ImGui's SDL2/OpenGL3 backends do not start; the UI is not drawn");
        return false;
    }
    return true;
}

void UiContext::processEvent(const SDL_Event& event) {
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDL2_ProcessEvent(&event);
}

void UiContext::begin() {
    ImGui::SetCurrentContext(context_);
    if (inFrame_) {
        log::debug("ui: beginUi twice without endUi; ending the open frame first");
        ImGui::EndFrame();
    }
    // The backends go before ImGui::NewFrame because they supply its display size, time and input.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    inFrame_ = true;
}

void UiContext::end() {
    if (!inFrame_) return;
    ImGui::SetCurrentContext(context_);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    inFrame_ = false;
}

bool UiContext::wantsMouse() const {
    return context_ && ImGui::GetIO().WantCaptureMouse;
}
bool UiContext::wantsKeyboard() const {
    return context_ && ImGui::GetIO().WantCaptureKeyboard;
}

ImFont* UiContext::font(UiFont which) const {
    return fonts_[static_cast<int>(which)];
}

} // namespace tf
