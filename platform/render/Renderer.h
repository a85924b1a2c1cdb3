#pragma once
// Draws a RenderFrame with OpenGL 3.3 core: a shadow map for the sun, then for every camera
// the lit meshes (culled to the view, one instanced draw call per mesh-material pair), the
// sky where they left the view empty, and the particles (one instanced draw call). Needs a current GL context (Window).
// The screen's cameras draw at the frame's render scale with its anti-aliasing samples (only at
// the window's own scale, 4 at most, and not on a software rasterizer unless asked), into an offscreen picture stretched over the window
// when either asks for one (SceneTarget.h).
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/Screenshot.h"

#include <memory>

namespace tf {

/// What the last render() did, summed over its cameras.
struct RenderStats {
    int drawCalls = 0;       // every draw call of the frame
    int mainDrawCalls = 0;   // mesh draw calls of the camera passes
    int shadowDrawCalls = 0; // mesh draw calls of the shadow pass
    // The shadow map is kept from frame to frame: drawn whole (placed afresh, or most of it
    // changed), or again in this many patches round the casters that changed (0: none did).
    bool shadowWhole = false;
    int shadowPatches = 0;
    int particleDrawCalls = 0;
    int instances = 0; // meshes drawn by the camera passes
    int culled = 0;    // items left out by the camera passes' frustum culling
    int particles = 0;
    int cameras = 0;
    // The size the screen's cameras drew at (the window's, or the quality level's render
    // scale of it) and their samples per pixel (0: one, no smoothing).
    int sceneWidth = 0, sceneHeight = 0;
    int samples = 0;
};

class Renderer {
  public:
    /// The libraries must outlive the renderer; meshes added later are uploaded when first drawn.
    Renderer(const MeshLibrary& meshes, const MaterialLibrary& materials);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Builds the shaders and buffers in the current GL context. False (logged) when the
    /// context cannot run them; render() then does nothing.
    bool init();
    bool ready() const;

    /// Draws the frame. `width` x `height` is the screen's size in pixels (the drawable size).
    void render(const RenderFrame& frame, int width, int height);
    const RenderStats& stats() const;

    /// An offscreen colour target for a camera (the minimap). 0 (logged) on failure.
    RenderTargetId createRenderTarget(int width, int height);
    void destroyRenderTarget(RenderTargetId target);
    /// The target's colour texture as Dear ImGui's ImTextureID; nullptr for an unknown id.
    /// GL textures start at the bottom: draw with uv0 (0, 1) and uv1 (1, 0).
    void* uiTexture(RenderTargetId target) const;
    /// Reads a target back (top row first); an empty image for an unknown id.
    PixelImage capture(RenderTargetId target) const;

    /// Shadow map resolution (square); takes effect at the next frame. Default 2048.
    void setShadowMapSize(int size);

    /// Whether the GL draws on the processor (known after init()). There anti-aliasing is
    /// left out, as it costs more than the rest of the picture, unless setSmoothingInSoftware
    /// (or TRIFORM_SOFTWARE_SMOOTHING=1 in the environment) asks for it.
    bool softwareRasterizer() const;
    void setSmoothingInSoftware(bool on);
    /// Whether a frame's anti-aliasing is drawn at all here.
    bool smoothingDrawn() const;

  private:
    struct Gpu;
    int smoothingSamples(const RenderFrame& frame) const;
    const MeshLibrary& meshes_;
    const MaterialLibrary& materials_;
    std::unique_ptr<Gpu> gpu_;
};

} // namespace tf
