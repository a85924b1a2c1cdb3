#include "platform/packages/observation/PlayerView.h"

#include "platform/core/World.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/packages/ads/AdNetworks.h"
#include "platform/packages/ads/AdOverlayLayout.h"
#include "platform/packages/minimap/MiniMap.h"
#include "platform/ui/UiSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <limits>
#include <unordered_map>

namespace tf {
namespace {

const Camera* mainCamera(World& world) { return mainViewCamera(world); }

bool inView(const mat4& viewProjection, vec3 p) {
    vec4 clip = viewProjection * vec4(p, 1.0f);
    if (clip.w <= 0) return false;
    vec3 ndc = vec3(clip) / clip.w;
    return ndc.x >= -1 && ndc.x <= 1 && ndc.y >= -1 && ndc.y <= 1 && ndc.z >= -1 && ndc.z <= 1;
}

/// Whether anything of the entity is drawn in the main view: a shape of its own or of an active
/// part. Hidden things (a pickup the level has not revealed yet) are not seen.
bool drawn(const Entity& e, int depth = 0) {
    if (const MeshRenderer* r = e.getComponent<MeshRenderer>(); r && r->enabled() && !r->minimapOnly) return true;
    if (depth >= 3) return false;
    for (const Entity* child : e.transform().children())
        if (child->activeFlag() && drawn(*child, depth + 1)) return true;
    return false;
}

bool tagged(const Entity& e) {
    return !e.tag().empty() && e.tag() != "Untagged";
}

void collect(Entity& e, const Camera* camera, const mat4& vp, std::unordered_map<uint64_t, size_t>& index,
             std::vector<SeenThing>& out) {
    if (!e.activeInHierarchy()) return;
    const std::string& tag = e.tag();
    if (tagged(e)) {
        vec3 p = e.transform().position();
        if (camera && inView(vp, p) && drawn(e)) {
            index[e.id().packed()] = out.size();
            out.push_back({tag, p, e.transform().forward(), true, false});
        }
    }
    for (Entity* child : e.transform().children())
        collect(*child, camera, vp, index, out);
}

} // namespace

std::vector<std::string> PlayerView::texts() const {
    std::vector<std::string> out;
    for (const UiDrawItem& item : screen)
        if (item.kind == UiDrawKind::Text && !item.text.empty()) out.push_back(item.text);
    return out;
}

const UiDrawItem* PlayerView::button(std::string_view label) const {
    for (const UiDrawItem& b : screen) {
        if (b.kind != UiDrawKind::Button) continue;
        for (const UiDrawItem& t : screen)
            if (t.kind == UiDrawKind::Text && t.text == label && b.rect.contains(t.rect.min() + t.rect.size() * 0.5f))
                return &b;
    }
    return nullptr;
}

bool PlayerView::shows(std::string_view part) const {
    for (const UiDrawItem& item : screen)
        if (item.kind == UiDrawKind::Text && item.text.find(part) != std::string::npos) return true;
    return false;
}

PlayerView observePlayerView(World& world, vec2 screenSize) {
    PlayerView view;
    view.frame = world.time().frameCount();
    view.screenSize = screenSize;
    const Camera* camera = mainCamera(world);
    mat4 vp(1.0f);
    if (camera) {
        view.hasCamera = true;
        const Transform& t = camera->entity().transform();
        view.cameraPosition = t.position();
        view.cameraForward = t.forward();
        vp = camera->projection(screenSize.y > 0 ? screenSize.x / screenSize.y : 16.0f / 9.0f) * camera->view();
    }
    std::unordered_map<uint64_t, size_t> index; // entity -> its place in `things`
    for (Entity* root : world.roots())
        collect(*root, camera, vp, index, view.things);

    if (MiniMap* map = world.findComponent<MiniMap>(); map && map->enabled()) {
        view.mapCentre = map->targetPosition();
        view.mapHeading = map->targetHeading();
        for (const MiniMapMarkerView& m : map->markers()) {
            if (!m.inRange) continue;
            // A marker may sit on a part of the thing it marks: it shows the thing's kind.
            Entity* e = world.get(m.entity);
            while (e && !tagged(*e)) e = e->transform().parent();
            if (!e) continue;
            auto it = index.find(e->id().packed());
            if (it != index.end()) {
                view.things[it->second].onMap = true;
                continue;
            }
            index[e->id().packed()] = view.things.size();
            view.things.push_back({e->tag(), e->transform().position(), e->transform().forward(), false, true});
        }
    }
    view.screen = UiSystem::collectDrawList(world, screenSize);
    if (const AdNetworks* ads = world.system<AdNetworks>())
        for (const AdScreenLayout& s : layoutAdOverlay(ads->overlay(), screenSize).screens)
            view.adverts.push_back({s.button, s.buttonLive});
    return view;
}

namespace {

bool partOfTaggedThing(const Entity& e) {
    for (const Entity* at = &e; at; at = at->transform().parent())
        if (tagged(*at)) return true;
    return false;
}

} // namespace

std::vector<SeenSolid> observeScenery(World& world, const PlayerView& view) {
    constexpr float kFlat = 0.4f; // roads, fields and glows: nothing to walk round
    std::vector<SeenSolid> out;
    const Camera* camera = mainCamera(world);
    mat4 vp(1.0f);
    if (camera) {
        vec2 s = view.screenSize;
        vp = camera->projection(s.y > 0 ? s.x / s.y : 16.0f / 9.0f) * camera->view();
    }
    float mapRange = 0;
    if (const MiniMap* map = world.findComponent<MiniMap>(); map && map->enabled() && view.mapCentre) mapRange = map->range;
    for (MeshRenderer* r : world.findComponents<MeshRenderer>()) {
        if (!r->enabled() || r->minimapOnly) continue;
        const Entity& e = r->entity();
        if (!e.activeInHierarchy() || partOfTaggedThing(e)) continue;
        // The shape's box: the unit primitive through the entity's placement.
        const mat4& m = e.transform().localToWorld();
        vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (int i = 0; i < 8; ++i) {
            vec3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
            vec3 w = vec3(m * vec4(corner, 1.0f));
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
        if (hi.y - lo.y < kFlat) continue;
        vec3 centre = (lo + hi) * 0.5f;
        bool onMap = false;
        if (mapRange > 0) {
            vec3 d = centre - *view.mapCentre;
            float reach = mapRange + glm::length(vec2(hi.x - lo.x, hi.z - lo.z)) * 0.5f;
            onMap = d.x * d.x + d.z * d.z <= reach * reach;
        }
        if (!onMap && !(camera && inView(vp, centre))) continue;
        bool upright = std::fabs(m[1][0]) + std::fabs(m[1][2]) < 1e-3f * (std::fabs(m[1][1]) + 1e-6f);
        bool round = upright && r->mesh != PrimitiveShape::Box && r->mesh != PrimitiveShape::Plane;
        out.push_back({lo, hi, round});
    }
    return out;
}

} // namespace tf
