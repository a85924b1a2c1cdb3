/*
 * Opens an SDL window with a current OpenGL context, optionally sets up the UI, and turns SDL's
 * events into plain WindowEvents. Window::open builds an Impl step by step, and a failure on the
 * way destroys that Impl, whose destructor undoes the steps already taken. Each frame pollEvents
 * hands a raw event first to the UI and then to Impl::translate. On X11 the size queries ask the
 * server itself; elsewhere they ask SDL. Native builds load GL through GLEW, the browser build
 * uses WebGL 2 directly. The GL context must be current for swap interval and GL string calls.
 */
#include "platform/render/Window.h"

#include "platform/core/Log.h"
#include "platform/render/UiContext.h"

#define SDL_MAIN_HANDLED
#include "platform/render/GlApi.h"
#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <SDL_syswm.h>

#include <dlfcn.h>
#include <link.h>
#endif

#include <cstdlib>
#include <map>

namespace tf {
namespace {

// Keeps every shared library loaded so far resident. The GL driver is loaded when the first
// context is made; unloading it with the last window and loading it again for the next is
// slow, and the driver's one-time allocations then look like leaks to the sanitizers.
void keepDriverLoaded() {
#ifndef __EMSCRIPTEN__ // the browser's GL is no shared library
    // The names are gathered first and opened afterwards, so no dlopen runs inside the loader's
    // own walk over its list of libraries.
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            // The main program is listed with an empty name; it is never unloaded, so it is
            // skipped.
            if (info->dlpi_name && info->dlpi_name[0])
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            // A return value other than zero would end the walk at this library.
            return 0;
        },
        &names);
    // RTLD_NOLOAD loads nothing new, it only finds libraries already present; RTLD_NODELETE then
    // marks them to stay after their last dlclose. The returned handles are not needed, because
    // the mark outlives them.
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

// SDL gives a null pointer for a controller without a name and for a button or axis it does not
// know. Passing names through here means an event carries readable text in those cases too.
const char* controlName(const char* name) {
    return name ? name : "unknown";
}

} // namespace

// Owns everything SDL hands out for one window. It is created only after the video subsystem has
// started, so the destructor's SDL_QuitSubSystem matches a successful start. Pointers stay null
// until their step of Window::open succeeds, which lets a half-built Impl be destroyed at any
// point.
struct Window::Impl {
    SDL_Window* window = nullptr;
#ifndef __EMSCRIPTEN__
    // On X11 SDL's idea of the window's size can be wrong: without a window manager, going
    // full screen changes what SDL reports but not the window. The server has the truth.
    Display* x11Display = nullptr;
    ::Window x11Window = 0;
#endif
    SDL_GLContext context = nullptr;
    bool controllers = false;
    // The open controllers by SDL instance id, which stays the same while a controller is plugged
    // in. Each handle here is closed exactly once, on removal or in the destructor.
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    std::unique_ptr<UiContext> ui;

    // Takes things down in the reverse order of their making: UI, context, window, subsystems. The
    // UI needs an explicit reset because members are destroyed only after this body, when the
    // context would already be gone. SDL counts subsystem starts, so closing one window leaves
    // another's video running.
    ~Impl() {
        keepDriverLoaded(); // the driver may have loaded more since the window opened
        ui.reset();         // its GL objects go while the context lives
        for (auto& [id, pad] : pads)
            SDL_GameControllerClose(pad);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Appends at most one WindowEvent for an SDL event. Cases that return early report nothing;
    // those that break reach the push_back at the end. Fields a case does not set keep the
    // defaults of WindowEvent.
    void translate(const SDL_Event& e, std::vector<WindowEvent>& out) {
        WindowEvent w;
        switch (e.type) {
        case SDL_QUIT:
            w.type = WindowEventType::Quit;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                w.type = WindowEventType::Resized;
                w.size = {e.window.data1, e.window.data2};
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                w.type = WindowEventType::FocusGained;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                w.type = WindowEventType::FocusLost;
                break;
            default:
                return;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            w.type = e.type == SDL_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
            // The name is what callers compare with, such as "F11". The key code follows the
            // keyboard layout, while the scan code names the physical key whatever the layout.
            w.key = SDL_GetKeyName(e.key.keysym.sym);
            w.keyCode = e.key.keysym.sym;
            w.scanCode = e.key.keysym.scancode;
            // A held key keeps sending KeyDown; this flag lets callers act on the first press
            // only, as the fullscreen key must.
            w.repeat = e.key.repeat != 0;
            w.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
            w.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
            w.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            break;
        case SDL_TEXTINPUT:
            w.type = WindowEventType::TextInput;
            w.text = e.text.text;
            break;
        case SDL_MOUSEMOTION:
            w.type = WindowEventType::MouseMove;
            w.position = {e.motion.x, e.motion.y};
            w.delta = {e.motion.xrel, e.motion.yrel};
            // SDL can make mouse events out of touches and marks them with this id. The flag lets
            // a reader tell them from a real mouse, since the same touch may also arrive as a
            // finger event.
            w.fromTouch = e.motion.which == SDL_TOUCH_MOUSEID;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            w.type = e.type == SDL_MOUSEBUTTONDOWN ? WindowEventType::MouseDown : WindowEventType::MouseUp;
            w.position = {e.button.x, e.button.y};
            w.button = e.button.button;
            w.clicks = e.button.clicks;
            w.fromTouch = e.button.which == SDL_TOUCH_MOUSEID;
            break;
        case SDL_MOUSEWHEEL:
            w.type = WindowEventType::MouseWheel;
            w.wheel = {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)};
            w.fromTouch = e.wheel.which == SDL_TOUCH_MOUSEID;
            break;
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (!pad) {
                log::warning("input: a game controller was plugged in but cannot be opened: ",
                             SDL_GetError());
                return;
            }
            // In this event `which` is a device index, good only for opening. The later button,
            // axis and removal events carry the instance id, so that is the key to store.
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            if (pads.count(id)) { // already open (SDL reports controllers present at start twice)
                // SDL counts the opens of a controller, so this gives back only the second open
                // and the handle in `pads` stays valid.
                SDL_GameControllerClose(pad);
                return;
            }
            pads[id] = pad;
            w.type = WindowEventType::ControllerAdded;
            w.controller = id;
            w.text = controlName(SDL_GameControllerName(pad));
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads.find(e.cdevice.which);
            // A controller that could not be opened was never reported as added, so its removal is
            // not reported either.
            if (it == pads.end()) return;
            SDL_GameControllerClose(it->second);
            pads.erase(it);
            w.type = WindowEventType::ControllerRemoved;
            w.controller = e.cdevice.which;
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            w.type = e.type == SDL_CONTROLLERBUTTONDOWN ? WindowEventType::ControllerButtonDown
                                                        : WindowEventType::ControllerButtonUp;
            w.controller = e.cbutton.which;
            w.control = controlName(SDL_GameControllerGetStringForButton(
                static_cast<SDL_GameControllerButton>(e.cbutton.button)));
            w.value = e.type == SDL_CONTROLLERBUTTONDOWN ? 1.0f : 0.0f;
            break;
        case SDL_CONTROLLERAXISMOTION:
            w.type = WindowEventType::ControllerAxis;
            w.controller = e.caxis.which;
            w.control = controlName(
                SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis)));
            // The raw range is lopsided, -32768 to 32767, so each side has its own divisor: -32768
            // becomes exactly -1, 32767 exactly 1, and 0 stays 0.
            w.value = e.caxis.value < 0 ? e.caxis.value / 32768.0f : e.caxis.value / 32767.0f;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            w.type = e.type == SDL_FINGERDOWN ? WindowEventType::TouchDown
                     : e.type == SDL_FINGERUP ? WindowEventType::TouchUp
                                              : WindowEventType::TouchMove;
            w.finger = e.tfinger.fingerId;
            // SDL gives finger positions and movements as fractions of the window, unlike the
            // mouse's window units: x = 0.5 in a window 1280 wide is the spot a mouse would report
            // as 640.
            w.position = {e.tfinger.x, e.tfinger.y};
            w.delta = {e.tfinger.dx, e.tfinger.dy};
            w.pressure = e.tfinger.pressure;
            break;
        default:
            return;
        }
        out.push_back(std::move(w));
    }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is a complete type; the unique_ptr in the header could not destroy it
// otherwise.
Window::~Window() = default;

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string* whyNot) {
    // The one way out for every failure: logs the reason, stores it when the caller asked for it,
    // and gives a null window. The message is built before the return destroys Impl, so SDL's
    // clean-up cannot change the error text.
    auto fail = [whyNot](const std::string& why) {
        log::warning("window: ", why);
        if (whyNot) *whyNot = why;
        return std::unique_ptr<Window>();
    };
    // SDL_MAIN_HANDLED leaves main to the program, so SDL has to be told that the start-up work is
    // done before it is initialised.
    SDL_SetMainReady();
#ifndef __EMSCRIPTEN__
    // With no display named at all, probing the display systems only prints their complaints
    // to the terminal before SDL ends up drawing offscreen anyway.
    bool noDisplay = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, noDisplay ? "offscreen" : nullptr); // the variable, when set, wins
#else
    // Touches are touches: the game's own touch controls read them, not a pretend mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The page handles the browser's keys (reload, developer tools) itself.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("no display to open a window on (") + SDL_GetError() + ")");
    auto impl = std::make_unique<Impl>();
    // Playing without controllers is fine, so a failure here is only noted. The flag makes the
    // destructor quit this subsystem only when it did start.
    impl->controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!impl->controllers) log::info("window: game controllers are not available: ", SDL_GetError());

#ifdef __EMSCRIPTEN__ // OpenGL ES 3.0: WebGL 2
    // SDL reads these attributes when the window and the context are created, so all of them must
    // be set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Depth and stencil sizes are minimums; the driver may give more bits.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Zero or a negative size means the default, each side on its own: 0 by 600 opens as 1280 by
    // 600.
    int w = options.width > 0 ? options.width : 1280;
    int h = options.height > 0 ? options.height : 720;
    impl->window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!impl->window) return fail(std::string("cannot create a window: ") + SDL_GetError());
#ifndef __EMSCRIPTEN__
    SDL_SysWMinfo wm;
    // SDL wants the caller's version filled in first, to know which layout of the struct it is
    // writing to.
    SDL_VERSION(&wm.version);
    if (SDL_GetWindowWMInfo(impl->window, &wm) && wm.subsystem == SDL_SYSWM_X11) {
        // Borrowed from SDL and not closed here. The display stays null on other video systems,
        // and that null is how size and drawableSize know to ask SDL instead.
        impl->x11Display = wm.info.x11.display;
        impl->x11Window = wm.info.x11.window;
    }
#endif
    impl->context = SDL_GL_CreateContext(impl->window);
#ifdef __EMSCRIPTEN__
    if (!impl->context) return fail(std::string("no WebGL 2 context: ") + SDL_GetError());
#else
    if (!impl->context) return fail(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
#endif
    SDL_GL_MakeCurrent(impl->window, impl->context);
    keepDriverLoaded();

#ifndef __EMSCRIPTEN__ // WebGL 2 has every entry point the renderer uses
    // Makes GLEW look up entry points even when the driver's extension list does not name them, as
    // can happen in a core profile. glewInit needs the context made current above.
    glewExperimental = GL_TRUE;
    GLenum glew = glewInit();
    // Without an X display (EGL, offscreen) GLEW still loads GL but cannot load GLX.
    if (glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY)
        return fail(std::string("cannot load OpenGL: ") +
                    reinterpret_cast<const char*>(glewGetErrorString(glew)));
    glGetError(); // GLEW's probing may leave an error behind
    if (!glGenVertexArrays || !glDrawElementsInstanced) return fail("the OpenGL driver lacks OpenGL 3.3");
#endif

    // A driver that refuses vsync does not stop the window from opening, and the refusal is logged
    // only if vsync was wanted.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync)
        log::debug("window: vsync is not available: ", SDL_GetError());

    // The constructor is private, so make_unique cannot call it. From here on `impl` is empty and
    // everything goes through window->impl_.
    std::unique_ptr<Window> window(new Window(std::move(impl)));
    log::info("window: ", w, "x", h, " on '", window->videoDriver(), "', GL ",
              reinterpret_cast<const char*>(glGetString(GL_VERSION)), " (", window->glRenderer(), ")");
    if (options.ui) {
        auto ui = std::make_unique<UiContext>();
        // When the UI fails to start, the window is still returned, just without one: hasUi says
        // false and beginUi and endUi do nothing.
        if (ui->init(window->impl_->window, window->impl_->context, options))
            window->impl_->ui = std::move(ui);
    }
    return window;
}

std::vector<WindowEvent> Window::pollEvents() {
    std::vector<WindowEvent> events;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The UI sees every event but takes none away. Callers that want to leave the UI's input
        // alone must check uiWantsMouse and uiWantsKeyboard.
        if (impl_->ui) impl_->ui->processEvent(e);
        impl_->translate(e, events);
    }
    return events;
}

void Window::swap() {
    SDL_GL_SwapWindow(impl_->window);
}

void Window::makeCurrent() {
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
}

glm::ivec2 Window::size() const {
#ifndef __EMSCRIPTEN__
    if (impl_->x11Display) return drawableSize(); // X11 has no scaled pixels
#endif
    glm::ivec2 s;
    SDL_GetWindowSize(impl_->window, &s.x, &s.y);
    return s;
}

glm::ivec2 Window::drawableSize() const {
#ifndef __EMSCRIPTEN__
    XWindowAttributes a;
    // A failed query or an empty size falls through to SDL's answer, so the window still has a
    // usable size to report.
    if (impl_->x11Display && XGetWindowAttributes(impl_->x11Display, impl_->x11Window, &a) && a.width > 0 &&
        a.height > 0)
        return {a.width, a.height};
#endif
    glm::ivec2 s;
    SDL_GL_GetDrawableSize(impl_->window, &s.x, &s.y);
    return s;
}

bool Window::fullscreen() const {
    // Desktop fullscreen and real fullscreen are separate flags, and either one counts.
    return (SDL_GetWindowFlags(impl_->window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

bool Window::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::warning("window: cannot ", on ? "enter" : "leave", " fullscreen: ", SDL_GetError());
        return false;
    }
    return true;
}

void Window::setVsync(bool on) {
    // Applies to the context that is current, so with several windows call makeCurrent first.
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}
void Window::setRelativePointer(bool on) {
    // The mode is changed only when it differs, so callers may ask for the same state every frame.
    // It belongs to SDL as a whole, not to one window.
    if (bool(SDL_GetRelativeMouseMode()) != on) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}
void Window::setTitle(const std::string& title) {
    SDL_SetWindowTitle(impl_->window, title.c_str());
}

std::string Window::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

bool Window::touchFirst() const {
#ifdef __EMSCRIPTEN__
    // In the browser, either a reported touch point or a coarse main pointer is enough for a yes.
    return EM_ASM_INT({ return navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches; }) != 0;
#else
    return false;
#endif
}

std::string Window::glRenderer() const {
    // GL answers null when no context is current, and that becomes an empty name.
    const GLubyte* r = glGetString(GL_RENDERER);
    return r ? reinterpret_cast<const char*>(r) : "";
}

bool Window::hasUi() const {
    return impl_->ui != nullptr;
}
void Window::beginUi() {
    if (impl_->ui) impl_->ui->begin();
}
void Window::endUi() {
    if (impl_->ui) impl_->ui->end();
}
bool Window::uiWantsMouse() const {
    // Without a UI the answer is false, so game input is never held back.
    return impl_->ui && impl_->ui->wantsMouse();
}
bool Window::uiWantsKeyboard() const {
    return impl_->ui && impl_->ui->wantsKeyboard();
}
ImFont* Window::uiFont(UiFont font) const {
    return impl_->ui ? impl_->ui->font(font) : nullptr;
}

} // namespace tf
