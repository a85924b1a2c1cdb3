#include "platform/render/FrameLoop.h"

#ifndef __EMSCRIPTEN__ // the browser's is platform/web/BrowserFrameLoop.cpp

namespace tf {

void runFrameLoop(std::function<bool()> frame, std::function<void()> ended) {
    while (frame()) {
    }
    ended();
}

} // namespace tf

#endif
