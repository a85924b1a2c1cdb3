#include "platform/render/ShadowPass.h"

#include "platform/core/Log.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GpuMeshes.h"
#include "platform/render/Renderer.h"

namespace tf {

ShadowPass::~ShadowPass() {
    release();
}

void ShadowPass::release() {
    if (!glDeleteFramebuffers) return; // GL was never loaded: nothing was made
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    fbo_ = texture_ = 0;
    size_ = 0;
    cache_.clear();
}

bool ShadowPass::make(int size) {
    release();
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // 16 bits: the light's box is a few hundred metres deep, so a step is a few millimetres,
    // well inside the bias; and the looks into the map, spread over half the memory of 24 bits,
    // miss the processor's caches less.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
#ifdef GL_CLAMP_TO_BORDER
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
#else // OpenGL ES 3.0 has no border: the edge stands in (the shader reads outside as lit)
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
#endif
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        log::warning("render: the ", size, "x", size, " shadow map cannot be made; drawing without shadows");
        release();
        return false;
    }
    size_ = size;
    return true;
}

DrawBatcher::Options ShadowPass::casters() const {
    DrawBatcher::Options opt;
    opt.byMaterial = false;
    opt.shadowCastersOnly = true;
    opt.alongLight = true;
    opt.through = caster_.centre;
    opt.along = caster_.direction;
    opt.reach = caster_.radius;
    opt.smallest = caster_.texelSize();
    return opt;
}

int ShadowPass::draw(const RenderFrame& frame, const Frustum& within, const MeshLibrary& meshes, GpuMeshes& gpu) {
    batcher_.build(frame.items, within, meshes, casters());
    gpu.warnInvalid(batcher_);
    gpu.uploadInstances(batcher_.matrices());
    return gpu.draw(batcher_.batches(), nullptr, nullptr);
}

bool ShadowPass::update(const RenderFrame& frame, const SunLight& sun, const glm::vec3& eye, int size,
                        const MeshLibrary& meshes, GpuMeshes& gpu, GlProgram& depth, RenderStats& stats) {
    if (size != size_) {
        if (size == refusedSize_ || !make(size)) {
            refusedSize_ = size;
            return false;
        }
    }
    const bool placed = caster_.follow(eye, sun, size_);
    const glm::mat4& viewProj = caster_.viewProj();

    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    // Thin shapes (planes) must cast too, so both faces go into the map.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.1f, 2.0f);
    depth.use();
    depth.set("uLightViewProj", viewProj);

    // Every caster of the frame, to find what changed since the map was drawn.
    batcher_.build(frame.items, Frustum::fromMatrix(viewProj), meshes, casters());
    cache_.begin(viewProj, size_, placed);
    for (const DrawBatcher::Kept& k : batcher_.kept()) {
        const DrawItem& item = frame.items[k.item];
        cache_.add(ShadowCache::keyOf(item.mesh, item.model), k.centre, k.radius);
    }
    if (cache_.finish()) {
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_DEPTH_BUFFER_BIT);
        gpu.warnInvalid(batcher_);
        gpu.uploadInstances(batcher_.matrices());
        stats.shadowDrawCalls = gpu.draw(batcher_.batches(), nullptr, nullptr);
        stats.shadowWhole = true;
    } else {
        // Each patch afresh: cleared, and drawn with the casters that touch it.
        glEnable(GL_SCISSOR_TEST);
        const float half = 0.5f * static_cast<float>(size_);
        for (const ShadowCache::Rect& r : cache_.patches()) {
            glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
            glClear(GL_DEPTH_BUFFER_BIT);
            // The light's box narrowed to the patch, to leave out what cannot touch it.
            const float cx = float(r.x0 + r.x1) * 0.5f / half - 1.0f, cy = float(r.y0 + r.y1) * 0.5f / half - 1.0f;
            const float hx = float(r.x1 - r.x0) * 0.5f / half, hy = float(r.y1 - r.y0) * 0.5f / half;
            glm::mat4 narrow(1.0f);
            narrow[0][0] = 1.0f / hx;
            narrow[1][1] = 1.0f / hy;
            narrow[3][0] = -cx / hx;
            narrow[3][1] = -cy / hy;
            stats.shadowDrawCalls += draw(frame, Frustum::fromMatrix(narrow * viewProj), meshes, gpu);
        }
        stats.shadowPatches = int(cache_.patches().size());
        glDisable(GL_SCISSOR_TEST);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    return true;
}

} // namespace tf
