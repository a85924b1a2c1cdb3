/*
 * Manages the framebuffers behind the offscreen scene picture. Each frame prepare() decides
 * whether one is needed and rebuilds it through make() only when the request differs from the
 * remembered one; present() then copies the picture into the window. Everything is freed through
 * release(), which also forgets the remembered request.
 */
#include "platform/render/SceneTarget.h"

#include "platform/core/Log.h"

#include "platform/render/GlApi.h"

#include <algorithm>
#include <cmath>

namespace tf {

SceneTarget::~SceneTarget() {
    release();
}

glm::ivec2 SceneTarget::scaledSize(glm::ivec2 window, float scale) {
    // A NaN or infinite scale counts as 1, since clamp cannot bring a NaN into range. A 1366x768
    // window at 0.75 gives 1025x576, because lround takes 1024.5 away from zero. Each side stays
    // at least 1, even for an empty window.
    const float s = std::clamp(std::isfinite(scale) ? scale : 1.0f, 0.25f, 1.0f);
    return {std::max(1, int(std::lround(float(window.x) * s))),
            std::max(1, int(std::lround(float(window.y) * s)))};
}

bool SceneTarget::prepare(glm::ivec2 window, float scale, int samples) {
    const glm::ivec2 size = scaledSize(window, scale);
    // One sample per pixel is the same as no smoothing, so both become 0.
    if (samples < 2) samples = 0;
    if (size == window && samples == 0) {
        release();
        return false;
    }
    // Compares with the count asked for, not the count in use: a request for 8 on a driver that
    // stops at 4 would otherwise rebuild the target every frame.
    if (size == askedSize_ && samples == askedSamples_) return !refused_;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    int usable = std::min(samples, int(most));
    if (usable < 2) usable = 0;
    // With the samples clamped away and no scaling left, an offscreen picture would gain nothing.
    if (usable == 0 && size == window) {
        release();
        return false;
    }
    const bool ok = make(size, usable);
    if (!ok) {
        log::warning("render: the driver refuses a ", size.x, "x", size.y, " picture with ", usable,
                     " samples per pixel; drawing straight into the window");
        release();
    }
    // Remembered, so that a refused setting is neither tried nor logged again every frame.
    askedSize_ = size;
    // Set after make() and release(), since both reset these fields.
    askedSamples_ = samples;
    refused_ = !ok;
    return !refused_;
}

// May return false with some objects already made; the caller then frees them with release().
bool SceneTarget::make(glm::ivec2 size, int samples) {
    release();
    // Errors left by earlier calls are not this target's.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    size_ = size;
    samples_ = samples;
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    // A sample count of 0 gives ordinary single-sampled storage, so one path serves both cases.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &drawFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Samples cannot be resolved and stretched in one copy: a scaled multisampled picture is
    // resolved into a plain one first.
    if (ok && samples > 0) {
        glGenRenderbuffers(1, &resolveColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &resolveFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Storage that could not be allocated is reported as a GL error, so the completeness check is
    // not enough by itself.
    return ok && glGetError() == GL_NO_ERROR;
}

void SceneTarget::present(glm::ivec2 window) {
    if (!drawFbo_) return;
    GLuint from = drawFbo_;
    // A multisampled picture of the window's own size can be resolved by the final copy, unless
    // kGlResolveBeforeWindow demands the extra step.
    if (samples_ > 0 && (size_ != window || kGlResolveBeforeWindow)) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        // A multisampled source needs equal rectangles on both sides, so this copy only resolves;
        // the stretching comes below.
        glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        from = resolveFbo_;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, window.x, window.y, GL_COLOR_BUFFER_BIT,
                      size_ == window ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneTarget::release() {
    if (!glDeleteFramebuffers) return; // GL was never loaded: nothing was made
    GLuint fbos[] = {drawFbo_, resolveFbo_};
    glDeleteFramebuffers(2, fbos);
    GLuint rbs[] = {color_, depth_, resolveColor_};
    glDeleteRenderbuffers(3, rbs);
    // GL ignores the name 0 on deletion, so zeroing these lets release() run again, or after a
    // make() that stopped halfway.
    drawFbo_ = color_ = depth_ = resolveFbo_ = resolveColor_ = 0;
    size_ = glm::ivec2(0);
    samples_ = 0;
    askedSize_ = glm::ivec2(0);
    // prepare() never asks for -1 samples, so the next request cannot match and is evaluated
    // afresh.
    askedSamples_ = -1;
    refused_ = false;
}

} // namespace tf
