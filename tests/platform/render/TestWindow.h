#pragma once
// Opens the small offscreen window the GL tests draw into (no display server needed).
// Returns null, with the reason in whyNot, where no GL context can be made.
#include "platform/render/Window.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace tf::rendertest {

inline std::unique_ptr<Window> openTestWindow(const char* title, int width, int height, std::string* whyNot) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions o;
    o.title = title;
    o.width = width;
    o.height = height;
    o.vsync = false;
    return Window::open(o, whyNot);
}

} // namespace tf::rendertest
