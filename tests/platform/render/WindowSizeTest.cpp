// Without a window manager, going full screen changes the size SDL reports but not the
// window itself: the frame must follow the window the display server really has.
#include <gtest/gtest.h> // before X11's headers, whose macros clash with it

#include "platform/render/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace tf {
namespace {

/// A display server of the test's own: Xvfb with one 800x600 screen and no window manager.
struct PrivateXServer {
    pid_t pid = -1;
    std::string display;

    bool start() {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        char buf[32] = {};
        ssize_t n = pid > 0 ? ::read(fds[0], buf, sizeof buf - 1) : -1; // the display number, once ready
        ::close(fds[0]);
        if (n <= 0) return false;
        display = ":" + std::to_string(std::atoi(buf));
        return true;
    }
    ~PrivateXServer() {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
};

glm::ivec2 serverSize() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    XWindowAttributes a{};
    if (SDL_GetWindowWMInfo(SDL_GL_GetCurrentWindow(), &info) && info.subsystem == SDL_SYSWM_X11)
        XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a);
    return {a.width, a.height};
}

TEST(WindowSize, TheFrameFollowsTheWindowWhenFullScreenHasNoWindowManager) {
    PrivateXServer x;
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
