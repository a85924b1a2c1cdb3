#include "platform/packages/observation/PlayerView.h"

#include "platform/core/World.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/SightRange.h"
#include "platform/packages/ads/AdNetworks.h"
#include "platform/packages/ads/AdOverlayLayout.h"
#include "platform/packages/minimap/MiniMap.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/UiSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tf {
namespace {

const Camera* mainCamera(World& world) { return mainViewCamera(world); }

bool inView(const mat4& viewProjection, vec3 p) {
    vec4 clip = viewProjection * vec4(p, 1.0f);
    // A point behind a perspective camera has a negative w, and dividing by it would mirror the
    // point into the view, so it is rejected before the division.
    if (clip.w <= 0) return false;
    vec3 ndc = vec3(clip) / clip.w;
    return ndc.x >= -1 && ndc.x <= 1 && ndc.y >= -1 && ndc.y <= 1 && ndc.z >= -1 && ndc.z <= 1;
}

/// Half the size of a primitive shape before its placement: the unit box, ball, cylinder and
/// cone; the capsule twice as tall; the plane flat.
vec3 primitiveHalf(PrimitiveShape shape) {
    switch (shape) {
    case PrimitiveShape::Capsule: return {0.5f, 1.0f, 0.5f};
    case PrimitiveShape::Plane: return {0.5f, 0.0f, 0.5f};
    default: return vec3(0.5f);
    }
}

/// Grows [lo, hi] by the box a primitive shape fills: the shape through the entity's placement.
void shapeBox(const Entity& e, PrimitiveShape shape, vec3& lo, vec3& hi) {
    // The centre moves with the placement; the half size is what the axes reach either way.
    const mat4& m = e.transform().localToWorld();
    vec3 centre(m[3]), h = primitiveHalf(shape);
    vec3 half = glm::abs(vec3(m[0])) * h.x + glm::abs(vec3(m[1])) * h.y + glm::abs(vec3(m[2])) * h.z;
    lo = glm::min(lo, centre - half);
    hi = glm::max(hi, centre + half);
}

/// Grows [lo, hi] by every shape the entity draws in the main view, its own and its active
/// parts'; false when it draws none. Hidden things (a pickup the level has not revealed yet)
/// draw nothing.
bool drawnBox(const Entity& e, vec3& lo, vec3& hi, int depth = 0) {
    bool any = false;
    if (const MeshRenderer* r = e.getComponent<MeshRenderer>(); r && r->enabled() && !r->minimapOnly) {
        shapeBox(e, r->mesh, lo, hi);
        any = true;
    }
    if (depth >= 3) return any;
    for (const Entity* child : e.transform().children())
        if (child->activeFlag() && drawnBox(*child, lo, hi, depth + 1)) any = true;
    return any;
}

bool tagged(const Entity& e) {
    return !e.tag().empty() && e.tag() != "Untagged";
}

bool partOfTaggedThing(const Entity& e) {
    for (const Entity* at = &e; at; at = at->transform().parent())
        if (tagged(*at)) return true;
    return false;
}

bool within(const Entity& e, const Entity& thing) {
    for (const Entity* at = &e; at; at = at->transform().parent())
        if (at == &thing) return true;
    return false;
}

/// What the main camera lets the player make out: its view, how far the fog lets one see,
/// and the scenery that hides what stands behind it.
struct Eyes {
    World& world;
    const Camera* camera = nullptr;
    mat4 viewProjection{1.0f};
    vec3 eye{0.0f};
    float range = 0;
    PhysicsSystem* physics = nullptr;
    bool frustumOnly = false;
    vec4 planes[6]; // of the view's frustum, pointing inwards (not normalised)

    void setView(const mat4& vp) {
        viewProjection = vp;
        mat4 t = glm::transpose(vp);
        planes[0] = t[3] + t[0], planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1], planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2], planes[5] = t[3] - t[2];
        for (vec4& p : planes) p /= glm::length(vec3(p));
    }

    /// Whether anything within `radius` of `p` may be in sight: a quick test before a closer look.
    bool mayShow(vec3 p, float radius) const {
        if (glm::length(p - eye) > range + radius) return false;
        for (const vec4& plane : planes)
            if (glm::dot(vec3(plane), p) + plane.w < -radius) return false;
        return true;
    }

    /// Whether nothing but tagged things (the player, other enemies) stands between the eye
    /// and `p` on `thing`.
    bool clearTo(vec3 p, const Entity& thing) const {
        if (!physics) return true;
        vec3 from = eye;
        vec3 dir = p - eye;
        float length = glm::length(dir);
        if (length < 1e-3f) return true;
        dir /= length;
        for (int i = 0; i < 8; ++i) {
            std::optional<RaycastHit> hit = physics->segmentCast(from, p, kAllLayers, false);
            if (!hit) return true;
            const Entity* in = world.get(hit->entity);
            if (!in || within(*in, thing)) return true;
            if (!partOfTaggedThing(*in)) return false; // a wall, a building, the ground
            from = hit->point + dir * 0.05f;
        }
        return true;
    }

    /// Whether some of the box is on screen, nearer than the fog's end and not hidden.
    bool see(const Entity& thing, vec3 lo, vec3 hi) const {
        if (frustumOnly) return inView(viewProjection, thing.transform().position());
        // Its middle, its top, and its left and right edges as the eye sees them.
        vec3 c = (lo + hi) * 0.5f, h = (hi - lo) * 0.5f;
        vec3 across = glm::cross(c - eye, vec3(0, 1, 0));
        float l = glm::length(across);
        across = l > 1e-4f ? across * (0.7f * std::max(h.x, h.z) / l) : vec3(h.x * 0.7f, 0, 0);
        const vec3 points[] = {c, c + vec3(0, h.y * 0.8f, 0), c + across, c - across};
        for (const vec3& p : points)
            if (glm::length(p - eye) <= range && inView(viewProjection, p) && clearTo(p, thing)) return true;
        return false;
    }
};

/// Whether the entity draws any shape in the main view, itself or its active parts (as
/// drawnBox finds them, without the boxes).
bool draws(const Entity& e, int depth = 0) {
    if (const MeshRenderer* r = e.getComponent<MeshRenderer>(); r && r->enabled() && !r->minimapOnly) return true;
    if (depth >= 3) return false;
    for (const Entity* child : e.transform().children())
        if (child->activeFlag() && draws(*child, depth + 1)) return true;
    return false;
}

/// The tagged things on screen, in the order a walk of the world from its roots meets them.
/// Only tagged things can be seen, so the tag index gives them without a walk; most are far
/// off or out of the view, and the box of their shapes is not looked at.
void collect(World& world, const Eyes& eyes, SightMemory* memory, std::vector<Entity*>& seen) {
    const int64_t frame = world.time().frameCount();
    if (memory) memory->forget(frame);
    constexpr float kLargest = 25; // m from its origin that a tagged thing's shapes reach at most
    world.forEachTag([&](std::string_view tag, std::span<Entity* const> things) {
        if (tag.empty() || tag == "Untagged") return;
        for (Entity* e : things) {
            vec3 at = e->transform().position();
            if (!eyes.mayShow(at, kLargest)) continue;
            if (eyes.frustumOnly) {
                if (inView(eyes.viewProjection, at) && draws(*e)) seen.push_back(e);
                continue;
            }
            bool sees = false;
            if (!memory || !memory->recall(e->id().packed(), frame, sees)) {
                vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
                sees = drawnBox(*e, lo, hi) && eyes.see(*e, lo, hi);
                if (memory) memory->note(e->id().packed(), frame, sees);
            }
            if (sees) seen.push_back(e);
        }
    });
    std::sort(seen.begin(), seen.end(), [&](const Entity* a, const Entity* b) { return world.walksBefore(*a, *b); });
}

} // namespace

bool SightMemory::recall(uint64_t thing, int64_t frame, bool& seen) const {
    for (const Look& l : looks_)
        if (l.thing == thing && frame >= l.frame && frame - l.frame < kFrames) {
            seen = l.seen;
            return true;
        }
    return false;
}

void SightMemory::note(uint64_t thing, int64_t frame, bool seen) {
    std::erase_if(looks_, [&](const Look& l) { return l.thing == thing; });
    looks_.push_back({thing, frame, seen});
}

void SightMemory::forget(int64_t frame) {
    std::erase_if(looks_, [&](const Look& l) { return frame < l.frame || frame - l.frame >= kFrames; });
}

std::vector<std::string> PlayerView::texts() const {
    std::vector<std::string> out;
    for (const UiDrawItem& item : screen)
        if (item.kind == UiDrawKind::Text && !item.text.empty()) out.push_back(item.text);
    return out;
}

const UiDrawItem* PlayerView::button(std::string_view label) const {
    for (const UiDrawItem& b : screen) {
        if (b.kind != UiDrawKind::Button) continue;
        // A label belongs to a button when the centre of its text rectangle lies inside the
        // button's, wherever the two stand in the draw order. The text must match exactly, and the
        // pointer returned leads into `screen`, so it lasts only as long as that list is
        // unchanged.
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

void refreshOwnPlace(World& world, PlayerView& view) {
    view.frame = world.time().frameCount();
    const Camera* camera = mainCamera(world);
    view.hasCamera = camera != nullptr;
    if (camera) {
        const Transform& t = camera->entity().transform();
        view.cameraPosition = t.position();
        view.cameraForward = t.forward();
    }
    const MiniMap* map = world.findComponent<MiniMap>();
    if (map && map->enabled()) {
        view.mapCentre = map->targetPosition();
        view.mapHeading = map->targetHeading();
    } else {
        view.mapCentre.reset();
        view.mapHeading = 0;
    }
}

PlayerView observePlayerView(World& world, vec2 screenSize, SightRule rule, SightMemory* memory) {
    PlayerView view;
    refreshOwnPlace(world, view);
    view.seenFrame = view.frame;
    view.screenSize = screenSize;
    Eyes eyes{world};
    eyes.frustumOnly = rule == SightRule::Frustum;
    if (const Camera* camera = mainCamera(world)) {
        const Transform& t = camera->entity().transform();
        eyes.camera = camera;
        eyes.setView(camera->projection(screenSize.y > 0 ? screenSize.x / screenSize.y : 16.0f / 9.0f) *
                     camera->view());
        eyes.eye = t.position();
        view.sightRange = sightRange(world, *camera);
        eyes.range = eyes.frustumOnly ? std::numeric_limits<float>::max() : view.sightRange;
        eyes.physics = world.system<PhysicsSystem>();
    }
    // The entity of each of `things`, in the same order: a handful, looked through in turn.
    std::vector<uint64_t> thingIds;
    if (eyes.camera) {
        std::vector<Entity*> seen;
        collect(world, eyes, memory, seen);
        for (const Entity* e : seen) {
            thingIds.push_back(e->id().packed());
            view.things.push_back({e->tag(), e->transform().position(), e->transform().forward(), true, false, true});
        }
    }

    if (MiniMap* map = world.findComponent<MiniMap>(); map && map->enabled()) {
        for (const MiniMapMarkerView& m : map->markers()) {
            if (!m.inRange) continue;
            // A marker may sit on a part of the thing it marks: it shows the thing's kind.
            Entity* e = world.get(m.entity);
            while (e && !tagged(*e)) e = e->transform().parent();
            if (!e) continue;
            auto it = std::find(thingIds.begin(), thingIds.end(), e->id().packed());
            if (it != thingIds.end()) {
                view.things[size_t(it - thingIds.begin())].onMap = true;
                continue;
            }
            // A map is flat: it shows where a thing is, not how high.
            vec3 at = e->transform().position();
            if (!eyes.frustumOnly) at.y = view.mapCentre->y;
            thingIds.push_back(e->id().packed());
            view.things.push_back({e->tag(), at, e->transform().forward(), false, true, eyes.frustumOnly});
        }
    }
    view.screen = UiSystem::collectDrawList(world, screenSize);
    if (const AdNetworks* ads = world.system<AdNetworks>())
        for (const AdScreenLayout& s : layoutAdOverlay(ads->overlay(), screenSize).screens)
            view.adverts.push_back({s.button, s.buttonLive});
    return view;
}

namespace {

/// The box of the renderer's shape and whether it stands upright: as kept in `boxes` while the
/// renderer's place and shape are as they were, else measured now (and kept).
const SceneryBoxes::Kept& measured(const MeshRenderer& r, SceneryBoxes* boxes) {
    const ComponentId id = r.id();
    const Transform& t = r.entity().transform();
    if (boxes->kept.size() <= id.index) boxes->kept.resize(size_t(id.index) + 1);
    SceneryBoxes::Kept& k = boxes->kept[id.index];
    if (k.generation == id.gen && k.placed == t.version() && k.mesh == int(r.mesh)) return k;
    const mat4& m = t.localToWorld();
    k.min = vec3(std::numeric_limits<float>::max()), k.max = vec3(-std::numeric_limits<float>::max());
    shapeBox(r.entity(), r.mesh, k.min, k.max);
    k.upright = std::fabs(m[1][0]) + std::fabs(m[1][2]) < 1e-3f * (std::fabs(m[1][1]) + 1e-6f);
    k.generation = id.gen;
    k.placed = t.version();
    k.mesh = int(r.mesh);
    return k;
}

} // namespace

std::vector<SeenSolid> observeScenery(World& world, const PlayerView& view, SceneryBoxes* boxes) {
    constexpr float kFlat = 0.4f;       // roads, fields and glows: nothing to walk round
    constexpr float kFloorWidth = 40.0f; // what lies flat and is this wide both ways is a floor
    std::vector<SeenSolid> out;
    const Camera* camera = mainCamera(world);
    mat4 vp(1.0f);
    if (camera) {
        vec2 s = view.screenSize;
        vp = camera->projection(s.y > 0 ? s.x / s.y : 16.0f / 9.0f) * camera->view();
    }
    float mapRange = 0;
    if (const MiniMap* map = world.findComponent<MiniMap>(); map && map->enabled() && view.mapCentre) mapRange = map->range;
    SceneryBoxes once; // without boxes kept from call to call: each is measured afresh
    for (MeshRenderer* r : world.findComponents<MeshRenderer>()) {
        if (!r->enabled() || r->minimapOnly) continue;
        const Entity& e = r->entity();
        if (!e.activeInHierarchy() || partOfTaggedThing(e)) continue;
        const SceneryBoxes::Kept& box = measured(*r, boxes ? boxes : &once);
        const vec3 lo = box.min, hi = box.max;
        bool floor = hi.y - lo.y < kFlat;
        if (floor && (hi.x - lo.x < kFloorWidth || hi.z - lo.z < kFloorWidth)) continue;
        vec3 centre = (lo + hi) * 0.5f;
        bool onMap = false;
        if (mapRange > 0) {
            vec3 d = centre - *view.mapCentre;
            float reach = mapRange + glm::length(vec2(hi.x - lo.x, hi.z - lo.z)) * 0.5f;
            onMap = d.x * d.x + d.z * d.z <= reach * reach;
        }
        if (!onMap && !(camera && inView(vp, centre))) continue;
        bool round = box.upright && r->mesh != PrimitiveShape::Box && r->mesh != PrimitiveShape::Plane;
        out.push_back({lo, hi, round && !floor, floor});
    }
    return out;
}

} // namespace tf
