/*
 * Draws a finished RenderFrame with OpenGL: one shadow map for the sun, then each camera in the
 * frame's order with its meshes, sky and particles. init builds the programs and buffers and must
 * succeed first; until then render returns early and no render target can be made. The GL objects
 * live in Gpu, and the passes share GL state, so each one puts back what it changed for the next
 * camera. Screen cameras may draw into a scaled or smoothed scene target, which is presented to
 * the window after the last one. At the end the window's framebuffer is bound for the UI.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Log.h"
#include "platform/render/DrawBatcher.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GpuMeshes.h"
#include "platform/render/RenderShaders.h"
#include "platform/render/SceneTarget.h"
#include "platform/render/ShadowPass.h"

#include "platform/render/GlApi.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

namespace tf {
namespace {

// Holds bare GL names and is copied by value, so nothing is freed when one goes out of scope;
// deleteTarget does that. An fbo of 0 marks an empty slot.
struct GpuTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
};

// The camera's viewport in GL pixels (origin bottom-left) inside a target of size w x h.
glm::ivec4 pixelRect(const RenderCamera& camera, int w, int h) {
    // Clamping first keeps a viewport that hangs over the edge inside the target.
    glm::vec4 v = glm::clamp(camera.viewport, 0.0f, 1.0f);
    int x = static_cast<int>(std::lround(v.x * w));
    // Start and width are rounded apart and can add up to a pixel too many, so the width is cut to
    // what is left. In a target 101 wide, the right half starts at 51 and would also be 51 wide;
    // it gets 50.
    int width = std::min(static_cast<int>(std::lround(v.z * w)), w - x);
    int top = static_cast<int>(std::lround(v.y * h));
    int height = std::min(static_cast<int>(std::lround(v.w * h)), h - top);
    // Turns the distance from the top into one from the bottom: in a target 600 high, a strip of
    // 150 at the top starts at 450.
    return {x, h - top - height, width, height};
}

// Whether the GL draws on the processor: Mesa's rasterizers, SwiftShader and the like.
bool softwareRenderer(const char* name) {
    // A null name becomes an empty string, which matches no word below and so counts as hardware.
    std::string n = name ? name : "";
    for (char& c : n)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : {"llvmpipe", "softpipe", "swiftshader", "swrast", "software"})
        if (n.find(word) != std::string::npos) return true;
    return false;
}

} // namespace

// Owns the renderer's GL objects. Names start at 0, which GL's delete calls ignore, so the
// destructor also works after an init that stopped halfway. The context must be current when it
// runs.
struct Renderer::Gpu {
    bool ready = false;
    bool software = false, smoothInSoftware = false;
    GlProgram shadow, sky, particle;
    // The lit meshes' program for each count of shadow looks per pixel.
    static constexpr int kTapCounts[4] = {0, 1, 4, 9};
    // Same order as kTapCounts: the program at index 2 takes 4 looks. render picks the index by
    // hand, so the two have to change together.
    GlProgram mesh[4];
    GpuMeshes meshes;
    std::vector<GpuTarget> targets; // by target id - 1; fbo 0 once destroyed
    GLuint emptyVao = 0;
    GLuint particleVao = 0, particleQuad = 0, particleVbo = 0;
    std::size_t particleBytes = 0;
    ShadowPass shadowPass;
    SceneTarget sceneTarget; // the screen's picture at the quality level's scale and samples
    int wantedShadowSize = 2048;
    DrawBatcher batcher;
    RenderStats stats;
    // Ids already complained about, so a camera with a bad target is logged once and not every
    // frame.
    std::set<RenderTargetId> warnedTargets;
    // This list and the next are emptied and refilled for each camera, which keeps their memory
    // from frame to frame.
    std::vector<float> particleData;
    std::vector<std::pair<float, std::uint32_t>> particleOrder;

    ~Gpu() {
        if (!glDeleteBuffers) return; // GL was never loaded: nothing was made
        for (GpuTarget& t : targets)
            deleteTarget(t);
        GLuint buffers[] = {particleQuad, particleVbo};
        glDeleteBuffers(2, buffers);
        GLuint vaos[] = {emptyVao, particleVao};
        glDeleteVertexArrays(2, vaos);
        shadowPass.release();
        sceneTarget.release();
    }

    static void deleteTarget(GpuTarget& t) {
        if (!t.fbo) return;
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
        // Zeroes the names, so a second call returns at once and createRenderTarget can see that
        // the slot is free.
        t = GpuTarget{};
    }

    void drawSky(const RenderFrame& frame, const glm::mat4& viewProj, const glm::vec3& toSun,
                 const glm::vec3& sunColor) {
        sky.use();
        sky.set("uInvViewProj", glm::inverse(viewProj));
        sky.set("uTop", toLinear(frame.sky.top));
        sky.set("uHorizon", toLinear(frame.sky.horizon));
        sky.set("uBottom", toLinear(frame.sky.bottom));
        sky.set("uToSun", toSun);
        sky.set("uSunColor", sunColor);
        // Core GL needs a vertex array bound for any draw, even one that reads no attributes. The
        // three vertices come without a buffer.
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        // Sky draws go straight into the total; render adds the mesh, shadow and particle counts
        // to it at the end.
        ++stats.drawCalls;
    }

    void drawParticles(const RenderFrame& frame, const RenderCamera& camera, const glm::mat4& view,
                       const glm::mat4& proj, bool fog) {
        // Back to front, so that overlapping puffs blend the right way round.
        particleOrder.clear();
        for (std::uint32_t i = 0; i < frame.particles.size(); ++i) {
            glm::vec4 p = view * glm::vec4(frame.particles[i].position, 1.0f);
            float r = frame.particles[i].size;
            // View space looks along -z, so a particle 10 metres ahead has z -10. The margin of
            // one size keeps those that straddle a limit: with a far plane of 100 and size 2, z
            // from -102 to 2 is kept.
            if (p.z < -camera.farPlane - r || p.z > r) continue; // beyond the far plane or behind
            particleOrder.emplace_back(p.z, i);
        }
        if (particleOrder.empty()) return;
        // The farthest have the lowest z and so come first: -50 before -10. Equal depths fall back
        // on the index, which keeps their order steady while the list does not change.
        std::sort(particleOrder.begin(), particleOrder.end());
        particleData.clear();
        for (auto& [depth, i] : particleOrder) {
            const RenderParticle& p = frame.particles[i];
            glm::vec3 c = toLinear(glm::vec3(p.color));
            // Eight floats a particle, position and size, then linear colour and alpha. init
            // describes the same layout to GL, so a change here needs one there.
            particleData.insert(particleData.end(),
                                {p.position.x, p.position.y, p.position.z, std::max(p.size, 0.0f), c.r, c.g,
                                 c.b, glm::clamp(p.color.a, 0.0f, 1.0f)});
        }
        std::size_t bytes = particleData.size() * sizeof(float);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        // Grows with half as much again to spare: 1000 bytes needed gives 1500. The size never
        // shrinks, so a steady crowd of particles keeps the same one.
        if (bytes > particleBytes) particleBytes = bytes + bytes / 2;
        // Passing no data lets the driver hand out new storage while an earlier draw may still
        // read the old, instead of waiting for it. This happens for each camera that shows
        // particles.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleBytes), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), particleData.data());
        particle.use();
        particle.set("uView", view);
        particle.set("uProj", proj);
        particle.set("uFog", fog ? 1 : 0);
        particle.set("uFogColor", toLinear(frame.fog.color));
        particle.set("uFogRange", glm::vec2(frame.fog.start, frame.fog.end));
        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque picture stays opaque: 0.5 over 1 gives 0.5 +
        // 0.5 = 1. With the colour's factors it would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Particles are still tested against the meshes' depth but write none, so they do not cut
        // holes in one another.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(particleVao);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particleOrder.size()));
        // From here the state goes back to what render set up, since the next camera's meshes rely
        // on culling, depth writes and no blending.
        glBindVertexArray(0);
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        stats.particleDrawCalls += 1;
        stats.particles += static_cast<int>(particleOrder.size());
    }
};

Renderer::Renderer(const MeshLibrary& meshes, const MaterialLibrary& materials)
    : meshes_(meshes), materials_(materials), gpu_(std::make_unique<Gpu>()) {}

Renderer::~Renderer() = default;

// Smoothing is left out only when GL draws on the processor and nobody has asked to keep it.
bool Renderer::smoothingDrawn() const {
    return !gpu_->software || gpu_->smoothInSoftware;
}

int Renderer::smoothingSamples(const RenderFrame& frame) const {
    // Anti-aliasing pays where the picture is drawn at the window's own size: a scaled picture
    // is softened by its stretch anyway. Past 4 samples the edges hardly improve for the cost.
    // A software rasterizer works out every sample of every pixel it covers, which makes the
    // smoothing dearer than the rest of the picture; there it is left out unless asked for.
    if (frame.renderScale < 0.999f || !smoothingDrawn()) return 0;
    // A level that asks for 8 gets 4; one that asks for 2 keeps 2.
    return std::min(frame.antiAliasing, 4);
}

bool Renderer::init() {
    Gpu& g = *gpu_;
    // Stays false on every early return below, which makes render and createRenderTarget refuse to
    // work after a failed start.
    g.ready = false;
    // These entry points are function pointers, null when the context does not offer them. Calling
    // one unchecked would crash.
    if (!glGenVertexArrays || !glDrawElementsInstanced || !glVertexAttribDivisor) {
        log::error("render: the GL context lacks OpenGL 3.3 (instancing); nothing will be drawn");
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        const int taps = Gpu::kTapCounts[i];
        // The count is compiled in as a define, so each program has a fixed number of looks and
        // the one with 0 is given no shadow map.
        if (!g.mesh[i].build("mesh (" + std::to_string(taps) + " shadow looks)", shaders::meshVertex,
                             shaders::meshFragment, "#define SHADOW_TAPS " + std::to_string(taps) + "\n"))
            return false;
        g.mesh[i].use();
        // A sampler holds the number of a texture unit, here 1, where render binds the shadow map
        // as GL_TEXTURE1. It is set once, with the program in use.
        if (taps > 0) g.mesh[i].set("uShadowMap", 1);
    }
    if (!g.shadow.build("shadow", shaders::shadowVertex, shaders::shadowFragment) ||
        !g.sky.build("sky", shaders::skyVertex, shaders::skyFragment) ||
        !g.particle.build("particle", shaders::particleVertex, shaders::particleFragment))
        return false;
    g.software = softwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    // Any value but an empty one or 0 turns smoothing on. Nothing here turns it off, so an earlier
    // setSmoothingInSoftware(true) holds.
    if (const char* v = std::getenv("TRIFORM_SOFTWARE_SMOOTHING"); v && *v && std::string(v) != "0")
        g.smoothInSoftware = true;
    if (g.software && !g.smoothInSoftware)
        log::info("render: drawing on the processor (", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                  "): no anti-aliasing (TRIFORM_SOFTWARE_SMOOTHING=1 keeps it)");
    glUseProgram(0);

    // Objects that already exist are kept, so calling init again does not make a second set.
    if (!g.emptyVao) glGenVertexArrays(1, &g.emptyVao);
    if (!g.particleVao) {
        // A unit square around the origin, in the order a triangle strip needs: bottom left,
        // bottom right, top left, top right.
        const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
        glGenVertexArrays(1, &g.particleVao);
        glGenBuffers(1, &g.particleQuad);
        glGenBuffers(1, &g.particleVbo);
        glBindVertexArray(g.particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, g.particleQuad);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, g.particleVbo);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
        // A divisor of 1 moves on once per instance, so the four corners of a square share one
        // particle's values.
        glVertexAttribDivisor(1, 1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<const void*>(4 * sizeof(float)));
        glVertexAttribDivisor(2, 1);
        glBindVertexArray(0);
    }
    // An error here is logged but does not stop the start; the programs have been built by now.
    if (GLenum err = glGetError(); err != GL_NO_ERROR)
        log::warning("render: GL reported error 0x", std::hex, err, " while setting up");
    g.ready = true;
    return true;
}

bool Renderer::ready() const {
    return gpu_->ready;
}

const RenderStats& Renderer::stats() const {
    return gpu_->stats;
}

bool Renderer::softwareRasterizer() const {
    return gpu_->software;
}

// Takes effect with the next frame, because the sample count is worked out anew in each render.
void Renderer::setSmoothingInSoftware(bool on) {
    gpu_->smoothInSoftware = on;
}

void Renderer::setShadowMapSize(int size) {
    // Only noted here, within 256 to 8192; the shadow pass is given the size when it next updates.
    gpu_->wantedShadowSize = std::clamp(size, 256, 8192);
}

// One frame in order: meshes to the GPU, choice of drawing surface, shadow map, cameras, then the
// window. The shadow map is made once, around one camera, and the other cameras use the same one.
void Renderer::render(const RenderFrame& frame, int width, int height) {
    Gpu& g = *gpu_;
    g.stats = RenderStats{};
    if (!g.ready || width <= 0 || height <= 0) return;
    g.meshes.upload(meshes_);

    // The screen's cameras draw into the scene target when the quality level scales the picture
    // or smooths its edges; it is stretched over the window once they are done.
    const glm::ivec2 window(width, height);
    // When prepare answers false, the cameras draw straight into the window's framebuffer, number
    // 0, at full size.
    const bool offscreen = g.sceneTarget.prepare(window, frame.renderScale, smoothingSamples(frame));
    const glm::ivec2 screen = offscreen ? g.sceneTarget.size() : window;
    const GLuint screenFbo = offscreen ? g.sceneTarget.framebuffer() : 0;
    g.stats.sceneWidth = screen.x;
    g.stats.sceneHeight = screen.y;
    g.stats.samples = offscreen ? g.sceneTarget.samples() : 0;
    if (offscreen) {
        // What no camera paints over starts black, as the window's own buffer would.
        glBindFramebuffer(GL_FRAMEBUFFER, screenFbo);
        // glClear keeps to the scissor rectangle, so one left on would leave the rest of the
        // target uncleared.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Set anew each frame, because the UI pass draws in between and this code cannot count on the
    // state it finds.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    // The sun's shadow follows the first camera on screen: that is the player's view.
    const RenderCamera* main = nullptr;
    for (const RenderCamera& c : frame.cameras)
        if (c.target == kScreen && c.projection == RenderProjection::Perspective) {
            main = &c;
            break;
        }
    // With no perspective camera on screen, the shadows follow the first camera of any kind.
    if (!main && !frame.cameras.empty()) main = &frame.cameras.front();

    bool shadows = frame.sun.shadows && main && !frame.items.empty();
    if (shadows) {
        // Nothing is seen past the far plane or through thick fog, shadows included.
        SunLight sun = frame.sun;
        // The map is spread over this distance, so a shorter one gives finer shadows. A setting of
        // 80 with the far plane at 300 and fog ending at 60 gives 60.
        sun.shadowDistance = std::min(sun.shadowDistance, main->farPlane);
        if (frame.fog.enabled && frame.fog.end > 0) sun.shadowDistance = std::min(sun.shadowDistance, frame.fog.end);
        // The pass can fail; the frame is then drawn unshadowed with the program that takes no
        // looks.
        shadows = g.shadowPass.update(frame, sun, main->position, g.wantedShadowSize, meshes_, g.meshes, g.shadow,
                                      g.stats);
    }
    const glm::mat4 lightViewProj = shadows ? g.shadowPass.viewProj() : glm::mat4(1.0f);
    const float shadowTexel = shadows ? g.shadowPass.texelSize() : 0.0f; // metres

    for (const RenderCamera& camera : frame.cameras) {
        int tw = screen.x, th = screen.y;
        if (camera.target != kScreen) {
            // Ids count from 1, so id 1 is slot 0. An id past the list or a destroyed slot skips
            // the camera.
            if (camera.target > g.targets.size() || !g.targets[camera.target - 1].fbo) {
                if (g.warnedTargets.insert(camera.target).second)
                    log::warning("render: a camera draws into unknown render target ", camera.target);
                continue;
            }
            const GpuTarget& t = g.targets[camera.target - 1];
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            tw = t.width;
            th = t.height;
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, screenFbo);
        }
        glm::ivec4 rect = pixelRect(camera, tw, th);
        // Skips views with no area, and keeps a height of 0 out of the aspect ratio below.
        if (rect.z <= 0 || rect.w <= 0) continue;
        ++g.stats.cameras;
        glViewport(rect.x, rect.y, rect.z, rect.w);
        glScissor(rect.x, rect.y, rect.z, rect.w);
        // The viewport does not limit glClear; the scissor does. Without it a small camera's clear
        // would wipe the whole target.
        glEnable(GL_SCISSOR_TEST);

        glm::mat4 view = camera.view();
        glm::mat4 proj = camera.projectionMatrix(static_cast<float>(rect.z) / static_cast<float>(rect.w));
        glm::mat4 viewProj = proj * view;
        glm::vec3 toSun = -frame.sun.direction;
        // A direction of length 0 cannot be normalized and would spread NaN through the lighting,
        // so the sun then stands straight overhead.
        toSun = glm::dot(toSun, toSun) > 1e-12f ? glm::normalize(toSun) : glm::vec3(0, 1, 0);
        glm::vec3 sunColor = toLinear(frame.sun.color) * std::max(frame.sun.intensity, 0.0f);
        bool fog = frame.fog.enabled && camera.fog;

        // Clearing depth obeys the depth mask, so writes have to be on first.
        glDepthMask(GL_TRUE);
        switch (camera.clear) {
        case RenderClear::Sky:
        case RenderClear::DepthOnly:
            // A sky camera leaves colour alone because the sky fills every pixel the meshes miss.
            // A depth-only one keeps the picture of the cameras before it and draws over it.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case RenderClear::Color:
            glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case RenderClear::None:
            // Depth stays as well, so what earlier cameras drew can hide this one's meshes.
            break;
        }
        DrawBatcher::Options opt;
        opt.layerMask = camera.layerMask;
        // Nearest first, where a view looks out over things that hide one another.
        opt.nearFirst = camera.projection == RenderProjection::Perspective;
        opt.eye = camera.position;
        // Built for each camera, as each has its own frustum and layers. The matrices must be
        // uploaded before the draw below, which reads them by batch.
        g.batcher.build(frame.items, Frustum::fromMatrix(viewProj), meshes_, opt);
        g.meshes.warnInvalid(g.batcher);
        g.stats.culled += g.batcher.culled();
        g.stats.instances += static_cast<int>(g.batcher.matrices().size());
        g.meshes.uploadInstances(g.batcher.matrices());
        // Rounds the filter down to a count that has a program: 6 gives 4, 12 gives 9, and
        // anything under 4 gives 1. Without shadows it is 0.
        const int taps = !shadows ? 0 : frame.shadowFilter >= 9 ? 9 : frame.shadowFilter >= 4 ? 4 : 1;
        GlProgram& mesh = g.mesh[taps == 9 ? 3 : taps == 4 ? 2 : taps];
        mesh.use();
        mesh.set("uViewProj", viewProj);
        mesh.set("uToSun", toSun);
        mesh.set("uSunColor", sunColor);
        glm::vec3 ambient = toLinear(frame.ambient);
        mesh.set("uAmbient", ambient);
        mesh.set("uGround", ambient * 0.45f + toLinear(frame.sky.bottom) * 0.08f);
        mesh.set("uEye", camera.position);
        if (taps > 0) {
            // Clip space (-1..1) to the map's texture coordinates and depth (0..1).
            const glm::mat4 toMap = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) *
                                    glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
            mesh.set("uLightMap", toMap * lightViewProj);
            // In metres, one and a half texels of the map: with texels of 0.05 it is 0.075. It
            // scales with the texel, so a coarser map gets a larger offset.
            mesh.set("uShadowNormalOffset", shadowTexel * 1.5f);
            mesh.set("uShadowTexel", glm::vec2(1.0f / static_cast<float>(g.shadowPass.size())));
        }
        mesh.set("uFog", fog ? 1 : 0);
        mesh.set("uFogColor", toLinear(frame.fog.color));
        mesh.set("uFogRange", glm::vec2(frame.fog.start, frame.fog.end));
        glActiveTexture(GL_TEXTURE1);
        // Without shadows the unit is emptied, so no map from an earlier frame stays bound.
        glBindTexture(GL_TEXTURE_2D, shadows ? g.shadowPass.texture() : 0);
        // Back to unit 0, which code that binds a texture without choosing a unit, such as
        // createRenderTarget, would otherwise miss.
        glActiveTexture(GL_TEXTURE0);
        int calls = g.meshes.draw(g.batcher.batches(), &materials_, &mesh);
        g.stats.mainDrawCalls += calls;
        if (camera.clear == RenderClear::Sky) {
            // After the meshes, at the far plane: the sky is worked out only where they left
            // the view empty.
            glDepthFunc(GL_LEQUAL);
            // The sky lies at the far plane, level with the cleared depth, so equal depths have to
            // pass; GL_LESS would reject it everywhere. It has no depth to add, so writes are off.
            glDepthMask(GL_FALSE);
            g.drawSky(frame, viewProj, toSun, sunColor);
            glDepthMask(GL_TRUE);
            glDepthFunc(GL_LESS);
        }

        // Last of all, since particles blend with what is behind them and write no depth: a sky
        // drawn later would cover them.
        if (camera.particles && !frame.particles.empty()) g.drawParticles(frame, camera, view, proj, fog);
    }
    g.stats.drawCalls += g.stats.mainDrawCalls + g.stats.shadowDrawCalls + g.stats.particleDrawCalls;

    // Leave the screen bound and whole for the UI pass.
    glDisable(GL_SCISSOR_TEST);
    // The scissor is off by now, otherwise the last camera's rectangle could limit the copy to the
    // window.
    if (offscreen) g.sceneTarget.present(window);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, width, height);
    glUseProgram(0);
}

// Returns an id counted from 1, or 0 when the target cannot be made. It leaves the window's
// framebuffer bound.
RenderTargetId Renderer::createRenderTarget(int width, int height) {
    if (!gpu_->ready) {
        log::warning("render: no render target without a GL context");
        return 0;
    }
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        log::warning("render: a render target of ", width, "x", height, " is not possible");
        return 0;
    }
    GpuTarget t;
    t.width = width;
    t.height = height;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default filter expects mipmaps. This texture has one level only and would count as
    // incomplete with it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        // Starts transparent, so a UI image that shows the target before a camera has drawn into
        // it gets no leftover memory.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        log::warning("render: the GL driver refuses a ", width, "x", height, " render target");
        // Frees whatever was made before the refusal; t is a local and would not do so itself.
        Gpu::deleteTarget(t);
        return 0;
    }
    // Fills the first free slot before adding one: after target 2 of 3 is destroyed, the next one
    // made gets id 2.
    for (std::size_t i = 0; i < gpu_->targets.size(); ++i)
        if (!gpu_->targets[i].fbo) {
            gpu_->targets[i] = t;
            return static_cast<RenderTargetId>(i + 1);
        }
    gpu_->targets.push_back(t);
    return static_cast<RenderTargetId>(gpu_->targets.size());
}

void Renderer::destroyRenderTarget(RenderTargetId target) {
    if (target == kScreen || target > gpu_->targets.size()) return;
    // The slot is emptied, not removed, so the ids of the targets after it stay valid.
    Gpu::deleteTarget(gpu_->targets[target - 1]);
}

void* Renderer::uiTexture(RenderTargetId target) const {
    if (target == kScreen || target > gpu_->targets.size() || !gpu_->targets[target - 1].fbo) return nullptr;
    // The GL texture name itself is carried in the pointer, which is how Dear ImGui is handed a
    // texture. It must not be dereferenced, and it means nothing once the target is destroyed.
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(gpu_->targets[target - 1].color));
}

PixelImage Renderer::capture(RenderTargetId target) const {
    // The screen is no entry in the list, so asking for kScreen gives an empty image, as does an
    // unknown or destroyed target.
    if (target == kScreen || target > gpu_->targets.size() || !gpu_->targets[target - 1].fbo) return {};
    const GpuTarget& t = gpu_->targets[target - 1];
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    PixelImage image = captureFramebuffer(t.width, t.height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return image;
}

} // namespace tf
