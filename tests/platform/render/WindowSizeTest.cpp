// Without a window manager, going full screen changes the size SDL reports but not the
// window itself: the frame must follow the window the display server really has.
#include <gtest/gtest.h> // before X11's headers, whose macros clash with it

#include "platform/render/Window.h"
#include "support/PrivateXServer.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <string>

namespace tf {
namespace {

glm::ivec2 serverSize() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    XWindowAttributes a{};
    if (SDL_GetWindowWMInfo(SDL_GL_GetCurrentWindow(), &info) && info.subsystem == SDL_SYSWM_X11)
        XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a);
    return {a.width, a.height};
}

TEST(WindowSize, TheFrameFollowsTheWindowWhenFullScreenHasNoWindowManager) {
    testsupport::PrivateXServer x{"800x600x24"};
    if (!x.start()) GTEST_SKIP() << "no Xvfb to stand in for a display without a window manager";
    setenv("DISPLAY", x.display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    std::string why;
    auto window = Window::open(o, &why);
    if (!window) GTEST_SKIP() << "no window on Xvfb: " << why;
    for (const char* step : {"full screen", "windowed again"}) {
        SCOPED_TRACE(step);
        window->toggleFullscreen();
        for (int i = 0; i < 20; ++i) {
            window->pollEvents();
            window->swap();
            SDL_Delay(5);
        }
        glm::ivec2 real = serverSize();
        ASSERT_GT(real.x, 0);
        EXPECT_EQ(window->drawableSize(), real);
        EXPECT_EQ(window->size(), real);
    }
}

} // namespace
} // namespace tf
