#pragma once
// Drives the windowed frame loop. On the desktop it is a plain loop and runFrameLoop returns
// when the loop ends. In the browser each frame is one call from the browser's frame
// callback: runFrameLoop hands the loop over and does not return to its caller (whose stack
// frame stays in place), and `ended` runs when the loop ends.
#include <functional>

namespace tf {

/// `frame` runs once per frame until it returns false; then `ended` runs once.
void runFrameLoop(std::function<bool()> frame, std::function<void()> ended);

} // namespace tf
