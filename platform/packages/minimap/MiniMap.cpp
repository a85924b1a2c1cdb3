/*
 * Turns the scene's shown markers into map data relative to one tracked target. The marker query
 * reads the target's position and heading once, builds the map's two ground axes from them and
 * projects each marker's offset onto those axes. Nothing is cached, so each call reflects the
 * world as it stands.
 */
#include "platform/packages/minimap/MiniMap.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/packages/minimap/MapMarker.h"

#include <cmath>

namespace tf {

TF_COMPONENT(MiniMap, Component) {
    t.field("target", &MiniMap::target)
        .field("range", &MiniMap::range)
        .field("rotateWithTarget", &MiniMap::rotateWithTarget)
        .op("SetTarget", &MiniMap::SetTarget);
}

namespace {

float wrapDegrees(float d) {
    // fmod keeps the sign of its input, so -90 needs the shift to become 270; a tiny negative can
    // round up to exactly 360, which the last line folds to 0.
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    return d >= 360.0f ? 0.0f : d;
}

} // namespace

float MiniMap::headingOf(const Transform& t) {
    vec3 f = t.forward();
    if (f.x * f.x + f.z * f.z < 1e-8f) {
        // Pitched straight down the top of the view points ahead; straight up it points back.
        vec3 u = t.up();
        f = f.y < 0 ? u : -u;
    }
    if (f.x * f.x + f.z * f.z < 1e-8f) return 0;
    return wrapDegrees(glm::degrees(std::atan2(f.x, f.z)));
}

std::optional<vec3> MiniMap::targetPosition() const {
    Entity* e = target.get();
    if (!e) return std::nullopt;
    return e->transform().position();
}

float MiniMap::targetHeading() const {
    Entity* e = target.get();
    return e ? headingOf(e->transform()) : 0.0f;
}

std::vector<MiniMapMarkerView> MiniMap::markers() const {
    std::vector<MiniMapMarkerView> out;
    Entity* centre = target.get();
    if (!centre) return out;
    vec3 origin = centre->transform().position();
    float turn = rotateWithTarget ? headingOf(centre->transform()) : 0.0f;
    float rad = glm::radians(turn);
    // The map's axes on the ground plane: ahead and to the right of the heading.
    vec2 ahead{std::sin(rad), std::cos(rad)}; // (x, z)
    // With a heading of 90, ahead is (1, 0) and right is (0, -1), so a marker 10 units along +x
    // lands at map (0, 10).
    vec2 right{ahead.y, -ahead.x};
    for (MapMarker* m : world().findComponents<MapMarker>()) {
        if (!m->shown()) continue;
        MiniMapMarkerView v;
        v.entity = m->entity().id();
        v.marker = m->id();
        v.icon = m->icon;
        v.color = m->color;
        v.size = m->size;
        v.worldPosition = m->transform().position();
        v.offset = v.worldPosition - origin;
        vec2 flat{v.offset.x, v.offset.z};
        v.mapPosition = {glm::dot(flat, right), glm::dot(flat, ahead)};
        v.heading = m->rotateWithEntity ? wrapDegrees(headingOf(m->transform()) - turn) : 0.0f;
        // Markers out of range are still returned, only flagged; height plays no part in the
        // distance.
        v.inRange = glm::length(v.mapPosition) <= range;
        out.push_back(std::move(v));
    }
    return out;
}

} // namespace tf
