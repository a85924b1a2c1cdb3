/*
 * Each frame it copies the scene into a RenderFrame, has the Renderer draw that, and paints the UI
 * on top. buildFrame gathers sky, sun, cameras, meshes and particles, and ends with applyQuality,
 * which trims what the others put in frame_. render then sends frame_ to the GL and calls drawUi,
 * which needs the window's framebuffer left bound by the renderer. attach must succeed before
 * anything is drawn; until then frames are still built, with made-up target ids. Materials and
 * render targets are made on first use and kept in maps, so a scene pays for each one once.
 */
#include "platform/render/RenderSystem.h"

#include "platform/anim/ParticleSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/graphics/Atmosphere.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/packages/ads/AdNetworks.h"
#include "platform/packages/minimap/MiniMap.h"
#include "platform/render/AdOverlayPainter.h"
#include "platform/render/MapIconPainter.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiPainter.h"
#include "platform/render/Window.h"
#include "platform/ui/TouchControls.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace tf {
namespace {

// Layer bits of draw items: what every camera sees, and what only map cameras see.
constexpr std::uint32_t kWorldLayer = 1, kMapLayer = 2;

// The engine's world is left-handed (x right, y up, z forward), the renderer's right-handed.
// The frame holds the world mirrored in z, so that what is on a camera's right is drawn on
// the right. Matrices are mirrored on both sides: that keeps their handedness (the triangles'
// winding, and so back-face culling, stays right), and the primitives are symmetric in z.
vec3 mirrored(vec3 v) {
    return {v.x, v.y, -v.z};
}
mat4 mirrored(const mat4& m) {
    // The flip is its own inverse, so mirroring twice gives the first matrix back. A move by (1,
    // 2, 3) becomes one by (1, 2, -3), while a plain scale comes out unchanged.
    const mat4 flip = glm::scale(mat4(1.0f), vec3(1, 1, -1));
    return flip * m * flip;
}

// Turns 0..1 into 0..255 by rounding, so 0.5 gives 128. Infinities and NaN count as 0, because
// neither clamp nor lround gives a usable number for a NaN.
std::uint64_t channel(float v) {
    return static_cast<std::uint64_t>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255));
}

// Colours that look the same share a material (8 bits a channel is what the screen shows).
std::uint64_t materialKey(const MeshRenderer& m) {
    // Six channels fill bits 0 to 47 and unlit takes bit 48. channel returns 64 bits, so the high
    // shifts lose nothing. Alpha is left out: two meshes that differ only in alpha share a
    // material.
    return channel(m.color.r) | channel(m.color.g) << 8 | channel(m.color.b) << 16 |
           channel(m.emissive.r) << 24 | channel(m.emissive.g) << 32 | channel(m.emissive.b) << 40 |
           std::uint64_t(m.unlit) << 48;
}

RenderClear clearOf(CameraClear c) {
    switch (c) {
    case CameraClear::Skybox:
        return RenderClear::Sky;
    case CameraClear::SolidColor:
        return RenderClear::Color;
    case CameraClear::DepthOnly:
        return RenderClear::DepthOnly;
    case CameraClear::Nothing:
        return RenderClear::None;
    }
    // Reached only by a value outside the enumerators, which is drawn as a sky camera.
    return RenderClear::Sky;
}

} // namespace

RenderSystem::RenderSystem() = default;

// The render targets are given back through the renderer, so detach runs here, before the members
// are destroyed. The window's GL context must still be current.
RenderSystem::~RenderSystem() {
    detach();
}

bool RenderSystem::attach(Window& window) {
    detach();
    // Kept in a local until init succeeds: on failure it is destroyed on return, renderer_ stays
    // null and attached() answers false.
    auto renderer = std::make_unique<Renderer>(meshes_, materials_);
    if (!renderer->init()) {
        log::error("render: the renderer cannot start in this window; nothing will be drawn");
        return false;
    }
    renderer_ = std::move(renderer);
    window_ = &window;
    painter_ = std::make_unique<UiPainter>(window);
    adPainter_ = std::make_unique<AdOverlayPainter>(window);
    targets_.clear(); // ids from a frame built without the renderer mean nothing to it
    return true;
}

// The targets go first, since only the renderer can destroy them, and the renderer goes last of
// the owned objects. A second call finds an empty map and null pointers and does nothing. Cached
// materials stay, because their library belongs to this class and not to the renderer.
void RenderSystem::detach() {
    if (renderer_)
        for (auto& [name, id] : targets_)
            if (id != kScreen) renderer_->destroyRenderTarget(id);
    targets_.clear();
    adPainter_.reset();
    painter_.reset();
    renderer_.reset();
    window_ = nullptr;
}

void RenderSystem::sceneBuilt(World&, const SceneInfo&) {
    // Only a mark: the settings are read by the next buildFrame, so several scene builds between
    // two frames cost one read.
    lookDirty_ = true;
}

void RenderSystem::readLook(World& world) {
    lookDirty_ = false;
    auto* scenes = world.system<SceneManager>();
    // A world without a SceneManager gets the default look.
    look_ = scenes ? readSceneLook(scenes->active().settings, scenes->active().name) : SceneLook{};
}

// The answer is remembered whatever it is. A failed target is stored as kScreen, so the warning
// comes once and creation is not tried again until attach or detach empties the map.
RenderTargetId RenderSystem::targetNamed(const std::string& name) {
    auto it = targets_.find(name);
    if (it != targets_.end()) return it->second;
    RenderTargetId id = kScreen;
    if (renderer_) {
        // The size counts only at this moment: a later setTargetSize does not change a target that
        // already has a name here.
        id = renderer_->createRenderTarget(targetSize_, targetSize_);
        if (id == kScreen)
            log::warning("render: the camera target '", name, "' cannot be made; it is not drawn");
    } else {
        id = nextFakeTarget_++;
    }
    targets_[name] = id;
    return id;
}

// Looks up without creating. The answer is null without a renderer, for a name no camera has used
// yet, and for a target that could not be made, whose stored kScreen has no texture.
void* RenderSystem::uiTextureNamed(const std::string& name) const {
    auto it = targets_.find(name);
    return renderer_ && it != targets_.end() ? renderer_->uiTexture(it->second) : nullptr;
}

MeshId RenderSystem::meshFor(const MeshRenderer& m) {
    switch (m.mesh) {
    case PrimitiveShape::Box:
        return meshes_.box();
    case PrimitiveShape::Sphere:
        return meshes_.sphere();
    case PrimitiveShape::Capsule:
        return meshes_.capsule();
    case PrimitiveShape::Cylinder:
        return meshes_.cylinder();
    case PrimitiveShape::Cone:
        return meshes_.cone();
    case PrimitiveShape::Plane:
        return meshes_.plane();
    }
    return meshes_.box();
}

// The material is built from the key's rounded channels, not from the mesh's own floats. All
// meshes that share a key therefore get the same look, whichever of them came first.
MaterialId RenderSystem::materialFor(const MeshRenderer& m) {
    std::uint64_t key = materialKey(m);
    auto it = materialCache_.find(key);
    if (it != materialCache_.end()) return it->second;
    // Shifts bind tighter than the mask, so this reads (key >> shift) & 255. A red of 0.5 was
    // stored as 128 and comes back as 128 / 255, about 0.502.
    auto unpack = [key](int shift) {
        return glm::vec3(float(key >> shift & 255), float(key >> (shift + 8) & 255),
                         float(key >> (shift + 16) & 255)) /
               255.0f;
    };
    RenderMaterial mat;
    mat.albedo = unpack(0);
    mat.emissive = unpack(24);
    mat.unlit = m.unlit;
    MaterialId id = materials_.add("", mat);
    materialCache_[key] = id;
    return id;
}

void RenderSystem::addCameras(World& world) {
    std::vector<Camera*> cameras;
    for (auto* c : world.findComponents<Camera>())
        if (c->enabled()) cameras.push_back(c);
    // Later cameras draw over earlier ones, so the order shows on screen. The stable sort keeps
    // cameras of equal depth in the order the world lists them, instead of letting them swap
    // places.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cameras) {
        const Transform& t = c->transform();
        vec3 eye = mirrored(t.position());
        // lookingAt wants a point to look at, so the mirrored forward is added to the eye that has
        // been mirrored already.
        RenderCamera r = RenderCamera::lookingAt(eye, eye + mirrored(t.forward()), mirrored(t.up()));
        r.projection = c->orthographic ? RenderProjection::Orthographic : RenderProjection::Perspective;
        r.fovDegrees = c->fieldOfView;
        r.orthoSize = c->orthographicSize;
        r.nearPlane = c->nearClipPlane;
        r.farPlane = c->farClipPlane;
        // The camera counts its viewport from the bottom-left corner, the renderer from the top-left.
        vec4 v = c->viewport;
        // A strip at y 0.7 with height 0.3 touches the top of the screen: 1 - 0.7 - 0.3 gives 0
        // from the top.
        r.viewport = {v.x, 1.0f - v.y - v.w, v.z, v.w};
        r.clear = clearOf(c->clearFlags);
        r.clearColor = {c->backgroundColor.r, c->backgroundColor.g, c->backgroundColor.b};
        if (!c->targetTexture.empty()) {
            r.target = targetNamed(c->targetTexture);
            // A camera whose target could not be made is dropped. Kept, it would carry kScreen and
            // paint the map over the player's view.
            if (r.target == kScreen) continue;
            // Map views: flat and clear, with the markers, without haze or smoke.
            r.layerMask = kWorldLayer | kMapLayer;
            r.fog = false;
            r.particles = false;
        } else {
            r.layerMask = kWorldLayer;
        }
        frame_.cameras.push_back(r);
    }
    // Cameras with a render target do not count here: a scene with only a map camera still needs
    // something to clear the screen.
    bool onScreen = std::any_of(frame_.cameras.begin(), frame_.cameras.end(),
                                [](const RenderCamera& c) { return c.target == kScreen; });
    if (!onScreen) {
        // Nothing looks at the screen: show black rather than the last frame's leftovers.
        RenderCamera blank;
        blank.clear = RenderClear::Color;
        blank.clearColor = glm::vec3(0.0f);
        blank.layerMask = 0;
        blank.particles = false;
        frame_.cameras.insert(frame_.cameras.begin(), blank);
    }
}

// Refills the one frame_ and returns a reference to it, so the contents last until the next call.
// The order matters at the end: applyQuality needs the sun, the fog, the cameras and the particles
// in place.
const RenderFrame& RenderSystem::buildFrame(World& world) {
    frame_.clear();
    if (lookDirty_) readLook(world);
    // The place in play, when the scene is made of several, brings its own sky.
    const auto* place = world.findComponent<Atmosphere>();
    const SceneLook look = place && place->enabled() ? placeLook(*place) : look_;
    frame_.sky = look.sky;
    frame_.fog = look.fog;
    frame_.ambient = look.ambient;

    // Starts from the default sun, which stays in force when no enabled light is found.
    frame_.sun = SunLight{};
    for (auto* l : world.findComponents<Light>()) {
        if (!l->enabled()) continue;
        frame_.sun.direction = mirrored(l->transform().forward());
        frame_.sun.color = {l->color.r, l->color.g, l->color.b};
        frame_.sun.intensity = l->intensity;
        frame_.sun.shadows = l->shadows;
        break;
    }

    addCameras(world);

    for (auto* m : world.findComponents<MeshRenderer>()) {
        // Alpha only decides whether a mesh is drawn. Anything above 0 is drawn with a material
        // that carries no alpha.
        if (!m->enabled() || m->color.a <= 0) continue;
        DrawItem item;
        item.mesh = meshFor(*m);
        item.material = materialFor(*m);
        item.model = mirrored(m->transform().localToWorld());
        // Each item has one layer. Screen cameras ask for the world layer and map cameras for
        // both, so map-only shapes never show in the player's view.
        item.layers = m->minimapOnly ? kMapLayer : kWorldLayer;
        item.castsShadow = m->castShadows && !m->minimapOnly;
        frame_.items.push_back(item);
    }

    for (auto* ps : world.findComponents<ParticleSystem>()) {
        if (!ps->enabled() || !ps->isPlaying()) continue;
        for (const Particle& p : ps->particles()) {
            RenderParticle rp;
            rp.position = mirrored(ps->worldPosition(p));
            rp.size = p.size;
            rp.color = {p.color.r, p.color.g, p.color.b, p.color.a};
            frame_.particles.push_back(rp);
        }
    }
    applyQuality(world);
    return frame_;
}

// The level is asked for on each call, so a change of quality level shows in the next frame built.
const QualitySettings& RenderSystem::quality(World& world) {
    return qualityAt(qualityTable(world), world.app().qualityLevel());
}

const std::vector<QualitySettings>& RenderSystem::qualityTable(World& world) {
    if (!qualityRead_) {
        // Set before looking for the SceneManager: if the world has none at this first call, the
        // table stays empty and is not read later.
        qualityRead_ = true;
        if (auto* scenes = world.system<SceneManager>()) {
            const auto& levels = scenes->project().qualityLevels;
            for (size_t i = 0; i < levels.size(); ++i) {
                QualitySettings q;
                if (std::string e = QualitySettings::read(levels[i].settings, q); !e.empty()) {
                    log::error("project settings: qualityLevels[", i, "] (", levels[i].name, "): ", e,
                               "; using the full look for it");
                    // A failed read may have filled part of q, so it is replaced whole. The level
                    // is still added, because levels are picked by index and skipping one would
                    // shift those after it.
                    q = QualitySettings{};
                    q.name = levels[i].name;
                }
                quality_.push_back(q);
            }
        }
    }
    return quality_;
}

std::vector<QualitySettings> RenderSystem::qualityTableAsDrawn(World& world) {
    // Works on a copy, so the table that frames are built from keeps the project's own values.
    std::vector<QualitySettings> table = qualityTable(world);
    if (renderer_ && !renderer_->smoothingDrawn())
        for (QualitySettings& q : table)
            q.antiAliasing = 0;
    return table;
}

// Puts the level's limits and then the governor's cuts on the finished frame. Shadows and fog can
// only be switched off here, never on, so a scene that has none keeps none.
void RenderSystem::applyQuality(World& world) {
    const QualitySettings& q = quality(world);
    frame_.shadowMapSize = q.shadowMapSize;
    frame_.shadowFilter = q.shadowFilter;
    frame_.sun.shadows = frame_.sun.shadows && q.shadowMapSize > 0 && !cutShadows_;
    frame_.sun.shadowDistance = q.shadowDistance;
    // The cut multiplies the level's own scale: 0.8 with a cut to 75 percent draws at 0.6.
    frame_.renderScale = q.renderScale * cutScale_;
    frame_.antiAliasing = cutAntiAliasing_ ? 0 : q.antiAliasing;
    // The first particles in system order are kept, so over budget it is the systems listed last
    // that lose theirs.
    if (frame_.particles.size() > size_t(q.particleBudget)) frame_.particles.resize(size_t(q.particleBudget));
    // The nearest far plane of the cameras that show fog: the fog must end before it, so that
    // nothing is seen to stop at the edge of the view.
    float farthestSeen = 0;
    for (RenderCamera& c : frame_.cameras) {
        // A view distance of 0 means no limit. The far plane is shortened before it is measured
        // below, so the fog follows the distance really drawn.
        if (q.viewDistance > 0) c.farPlane = std::min(c.farPlane, q.viewDistance);
        if (c.fog && c.projection == RenderProjection::Perspective && c.target == kScreen)
            farthestSeen = farthestSeen > 0 ? std::min(farthestSeen, c.farPlane) : c.farPlane;
    }
    FogSettings& fog = frame_.fog;
    fog.enabled = fog.enabled && q.fog;
    fog.end = drawnFogEnd(fog.end, fog.enabled, q, farthestSeen);
    // Keeps at least half of the fog's reach as a gradual fade: a start of 60 with an end of 100
    // becomes 50.
    fog.start = std::min(fog.start, fog.end * 0.5f);
}

void RenderSystem::render(World& world) {
    buildFrame(world);
    // Checked after the frame is built, so that frame() is up to date even with no window.
    if (!renderer_ || !window_) return;
    glm::ivec2 pixels = window_->drawableSize();
    // The app and the UI work in window units, the renderer in drawable pixels. On high-density
    // screens the two differ and must not be mixed.
    world.app().setScreenSize(float(window_->size().x), float(window_->size().y));
    // A size of 0 means no shadows. It is not passed on, since the renderer would raise it to its
    // smallest map size.
    if (frame_.shadowMapSize > 0) renderer_->setShadowMapSize(frame_.shadowMapSize);
    renderer_->render(frame_, pixels.x, pixels.y);
    drawUi(world);
}

void RenderSystem::drawUi(World& world) {
    // This check covers adPainter_ too: attach makes both painters and detach drops both.
    if (!window_->hasUi() || !painter_) return;
    vec2 screen = vec2(window_->size());
    window_->beginUi();
    drawUiItems(world, UiSystem::collectDrawList(world, screen));
    for (auto* t : world.findComponents<TouchControls>())
        if (t->enabled() && t->visible()) painter_->drawTouch(t->visual(screen));
    if (auto* ads = world.system<AdNetworks>()) adPainter_->draw(ads->overlay(), screen);
    window_->endUi();
}

void RenderSystem::drawUiItems(World& world, const std::vector<UiDrawItem>& items) {
    auto textures = [this](const std::string& name) { return uiTextureNamed(name); };
    MiniMap* map = world.findComponent<MiniMap>();
    // Without a live map, a target to follow and a texture to show, there are no markers to place,
    // and the whole list goes out in one draw.
    if (!map || !map->isActiveAndEnabled() || !map->hasTarget() || !uiTextureNamed("minimap")) {
        painter_->draw(items, showFocus_, textures);
        return;
    }
    // The markers go over each round map and under whatever the UI draws after it: the list
    // is drawn in parts that end with the map entity's own items.
    auto drawPart = [&](std::size_t first, std::size_t last) {
        using Diff = std::vector<UiDrawItem>::difference_type;
        painter_->draw({items.begin() + static_cast<Diff>(first), items.begin() + static_cast<Diff>(last)},
                       showFocus_, textures);
    };
    std::size_t from = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const UiDrawItem& item = items[i];
        if (item.kind != UiDrawKind::Image || item.sprite != "minimap" || item.rect.width <= 0 ||
            item.rect.height <= 0)
            continue;
        // Takes in the items that directly follow the image and belong to the same entity. With
        // the image at 3 and its entity's items up to 5, end is 6: items 0 to 5 are drawn, then
        // the markers, and the next part starts at 6.
        std::size_t end = i + 1;
        while (end < items.size() && items[end].entity == item.entity)
            ++end;
        drawPart(from, end);
        // The radius of the largest circle that fits the image: 200 by 160 gives 80.
        float radius = std::min(item.rect.width, item.rect.height) * 0.5f;
        drawMapIcons(layoutMapIcons(*map, item.rect.center(), radius));
        from = end;
        // The loop adds one, so the search goes on at end.
        i = end - 1;
    }
    if (from < items.size()) drawPart(from, items.size());
}

} // namespace tf
