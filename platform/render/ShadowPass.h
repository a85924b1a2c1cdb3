#pragma once
// Private to platform/render: the sun's shadow map and the pass that fills it. The map is
// placed round the main camera (ShadowCaster) and kept from frame to frame: only the patches
// round casters that moved, came or went are drawn again (ShadowCache), the whole of it when
// it was placed afresh or most of it changed.
#include "platform/render/DrawBatcher.h"
#include "platform/render/GlApi.h"
#include "platform/render/ShadowCache.h"
#include "platform/render/ShadowCaster.h"

namespace tf {

class GlProgram;
class GpuMeshes;
struct RenderStats;

class ShadowPass {
  public:
    ShadowPass() = default;
    ~ShadowPass();
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;

    /// Brings the map of `size` texels up to date for the camera at `eye`, with `depth` (the
    /// depth-only program, taking uLightViewProj). False, logged once, when no such map can be
    /// made: the frame then goes without shadows.
    bool update(const RenderFrame& frame, const SunLight& sun, const glm::vec3& eye, int size,
                const MeshLibrary& meshes, GpuMeshes& gpu, GlProgram& depth, RenderStats& stats);

    GLuint texture() const { return texture_; }
    int size() const { return size_; }
    const glm::mat4& viewProj() const { return caster_.viewProj(); }
    float texelSize() const { return caster_.texelSize(); }

    void release();

  private:
    bool make(int size);
    /// Which of a frame's items go into the map (before the view's own culling).
    DrawBatcher::Options casters() const;
    int draw(const RenderFrame& frame, const Frustum& within, const MeshLibrary& meshes, GpuMeshes& gpu);

    GLuint fbo_ = 0, texture_ = 0;
    int size_ = 0;
    int refusedSize_ = 0; // a size the driver would not make, not asked again
    ShadowCaster caster_;
    ShadowCache cache_;
    DrawBatcher batcher_;
};

} // namespace tf
