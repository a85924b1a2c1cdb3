#pragma once
// Held state and this frame's edges of one key, mouse button or button feed. A press and a
// release inside one frame still show as "went down" (and held) in that frame; the release
// is reported in the next one, so that no tap is lost between two frames.

namespace tf {

struct EdgeState {
    bool held = false;
    bool down = false; // went down in this frame
    bool up = false;   // went up in this frame
    bool releaseNext = false;

    void newFrame() {
        down = up = false;
        if (releaseNext) {
            releaseNext = false;
            held = false;
            up = true;
        }
    }
    /// Returns false when the press changes nothing (already held).
    bool press() {
        if (releaseNext) {
            releaseNext = false;
            return true;
        }
        if (held) return false;
        held = down = true;
        return true;
    }
    /// Returns false when the release changes nothing (not held, or already releasing).
    bool release() {
        if (!held || releaseNext) return false;
        if (down)
            releaseNext = true;
        else {
            held = false;
            up = true;
        }
        return true;
    }
};

} // namespace tf
