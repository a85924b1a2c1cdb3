#pragma once
// A plain description of one frame: what to draw and from where. The scene fills it every
// frame; the renderer only reads it, so it can be built and checked without a GL context.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <vector>

namespace tf {

using MeshId = std::uint32_t;
using MaterialId = std::uint32_t;
/// An offscreen colour texture made by Renderer::createRenderTarget; 0 is the screen.
using RenderTargetId = std::uint32_t;
inline constexpr MeshId kNoMesh = 0;
inline constexpr MaterialId kNoMaterial = 0;
inline constexpr RenderTargetId kScreen = 0;

enum class RenderProjection { Perspective, Orthographic };
/// What a camera does to its viewport before drawing: paint the sky gradient, fill a flat
/// colour, clear depth only (draw over what is there), or nothing.
enum class RenderClear { Sky, Color, DepthOnly, None };

struct RenderCamera {
    RenderProjection projection = RenderProjection::Perspective;
    float fovDegrees = 60.0f; // vertical, perspective only
    float orthoSize = 10.0f;  // half the visible height in metres, orthographic only
    float nearPlane = 0.1f;
    float farPlane = 500.0f;
    glm::vec3 position{0.0f};
    /// Looks down its local -Z with +Y up.
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// x, y, width, height as fractions of the target, measured from its top-left corner.
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
    RenderClear clear = RenderClear::Sky;
    glm::vec3 clearColor{0.1f, 0.1f, 0.12f}; // for RenderClear::Color
    RenderTargetId target = kScreen;
    std::uint32_t layerMask = ~0u; // draws items whose layers share a bit with this
    bool fog = true;
    bool particles = true;

    /// A camera at `eye` looking at `target`.
    static RenderCamera lookingAt(const glm::vec3& eye, const glm::vec3& target,
                                  const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));
    glm::mat4 view() const;
    glm::mat4 projectionMatrix(float aspect) const;
};

struct SunLight {
    glm::vec3 direction{-0.4f, -1.0f, -0.3f}; // the way the light travels
    glm::vec3 color{1.0f, 0.96f, 0.88f};
    float intensity = 1.0f;
    bool shadows = true;
    float shadowDistance = 60.0f; // metres from the main camera that receive shadows
};

struct SkyGradient {
    glm::vec3 top{0.32f, 0.55f, 0.86f};
    glm::vec3 horizon{0.78f, 0.87f, 0.95f};
    glm::vec3 bottom{0.55f, 0.58f, 0.56f};
};

struct FogSettings {
    bool enabled = true;
    glm::vec3 color{0.78f, 0.87f, 0.95f};
    float start = 40.0f;
    float end = 180.0f;
};

struct DrawItem {
    MeshId mesh = kNoMesh;
    MaterialId material = kNoMaterial;
    glm::mat4 model{1.0f};
    std::uint32_t layers = 1;
    bool castsShadow = true;
};

/// A camera-facing round sprite; unlit, alpha blended.
struct RenderParticle {
    glm::vec3 position{0.0f};
    float size = 0.2f; // diameter in metres
    glm::vec4 color{1.0f};
};

struct RenderFrame {
    /// Drawn in order: later cameras paint over earlier ones (picture in picture, HUD views).
    std::vector<RenderCamera> cameras;
    SunLight sun;
    glm::vec3 ambient{0.38f, 0.40f, 0.45f};
    SkyGradient sky;
    FogSettings fog;
    std::vector<DrawItem> items;
    std::vector<RenderParticle> particles;
    // From the graphics quality level.
    int shadowMapSize = 2048;  // pixels per side (sun.shadows is off when there is none)
    int shadowFilter = 4;      // looks into the shadow map per pixel: 1, 4 or 9
    float renderScale = 1.0f;  // of the window's pixels the scene is drawn at
    int antiAliasing = 0;      // samples per pixel

    void clear() {
        cameras.clear();
        items.clear();
        particles.clear();
    }
};

} // namespace tf
