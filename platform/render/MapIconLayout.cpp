#include "platform/render/MapIconLayout.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/packages/minimap/MapMarker.h"
#include "platform/packages/minimap/MiniMap.h"

#include <algorithm>
#include <cmath>

namespace tf {
namespace {

MapIconShape shapeOf(const std::string& icon) {
    if (icon == "box" || icon == "square") return MapIconShape::Square;
    if (icon == "key" || icon == "diamond") return MapIconShape::Diamond;
    return MapIconShape::Dot;
}

// Non-finite sizes are caught first because clamp would let NaN through.
float sizeOf(float size) {
    return std::isfinite(size) ? std::clamp(size, 0.25f, 4.0f) : 1.0f;
}

} // namespace

std::vector<MapIcon> layoutMapIcons(const MiniMap& map, vec2 centre, float radius) {
    std::vector<MapIcon> out;
    Entity* target = map.target.get();
    if (!target || !(radius > 0)) return out;
    // Icons grow with the widget, within what stays readable on a small map and tidy on a big one.
    // Dots about as big as the HUD's text, so a glance finds them.
    float base = std::clamp(radius * 0.085f, 5.0f, 10.0f);
    float inside = radius - kMapRim;
    bool ranged = std::isfinite(map.range) && map.range > 0;

    MapIcon arrow;
    arrow.target = true;
    arrow.centre = centre;
    arrow.shape = MapIconShape::Triangle;
    arrow.radius = base * 1.5f;
    arrow.heading = map.rotateWithTarget ? 0.0f : map.targetHeading();
    for (const MiniMapMarkerView& v : map.markers()) {
        if (v.entity == target->id()) {
            // The target's own marker is the arrow.
            arrow.color = v.color;
            arrow.radius = base * 1.5f * sizeOf(v.size);
            continue;
        }
        if (!ranged || !v.inRange) continue;
        vec2 at = centre + vec2(v.mapPosition.x, -v.mapPosition.y) * (radius / map.range);
        if (glm::length(at - centre) > inside) continue;
        auto* marker = dynamic_cast<const MapMarker*>(map.world().get(v.marker));
        MapIcon icon;
        icon.centre = at;
        icon.radius = base * sizeOf(v.size);
        icon.color = v.color;
        icon.heading = v.heading;
        icon.shape = marker && marker->rotateWithEntity ? MapIconShape::Triangle : shapeOf(v.icon);
        out.push_back(icon);
    }
    out.push_back(arrow);
    return out;
}

} // namespace tf
