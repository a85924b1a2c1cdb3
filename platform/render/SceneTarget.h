#pragma once
// The offscreen picture the screen's cameras draw into when the quality level asks for a
// render scale below 1 or for anti-aliasing: colour and depth at the scaled size, with the
// asked samples per pixel, then resolved and stretched over the whole window (the UI is
// drawn after, at the window's own size, so text stays sharp). Needs a current GL context.
#include <glm/glm.hpp>

namespace tf {

class SceneTarget {
  public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    /// Size the scene is drawn at for a window of `window` pixels at `scale` (0.25 to 1).
    static glm::ivec2 scaledSize(glm::ivec2 window, float scale);

    /// Makes (or keeps) the target for this frame. False when the window itself should be
    /// drawn into: nothing asks for a target, or the driver refuses it (logged once per
    /// setting). `samples` is clamped to what the driver offers.
    bool prepare(glm::ivec2 window, float scale, int samples);
    /// The framebuffer to draw the screen's cameras into, and its size.
    unsigned framebuffer() const { return drawFbo_; }
    glm::ivec2 size() const { return size_; }
    /// Samples per pixel of the target (0 when it has one).
    int samples() const { return samples_; }
    /// Resolves the samples and stretches the picture over the window's framebuffer, which is
    /// left bound.
    void present(glm::ivec2 window);
    /// Lets go of the GL objects.
    void release();

  private:
    bool make(glm::ivec2 size, int samples);

    unsigned drawFbo_ = 0, color_ = 0, depth_ = 0; // drawn into; multisampled when samples_ > 0
    unsigned resolveFbo_ = 0, resolveColor_ = 0;   // one sample per pixel, to stretch from
    glm::ivec2 size_{0};
    int samples_ = 0;
    // The last setting asked for, so that a refused one is neither retried nor logged again.
    glm::ivec2 askedSize_{0};
    int askedSamples_ = -1;
    bool refused_ = false;
};

} // namespace tf
