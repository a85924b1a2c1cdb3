#pragma once
// Private to platform/render: the minimap's markers placed on a round map widget. A marker's
// map position (see MiniMap.h) scales so that the map's range reaches the widget's edge, map
// y up the screen; markers whose icon centre would fall outside the picture (under the rim,
// or beyond the range) are left out. The tracked target is an arrow at the centre, pointing
// along its heading (straight up on a map that turns with it), in its own marker's colour
// when it has one.
//
// Icons: markers that turn with their entity are triangles along their heading; the icon
// names "box" and "square" are squares, "key" and "diamond" diamonds; anything else a dot.
#include "platform/core/Math.h"

#include <vector>

namespace tf {

class MiniMap;

enum class MapIconShape { Dot, Triangle, Square, Diamond };

struct MapIcon {
    vec2 centre{0.0f};
    float radius = 0;  // half the icon's width, in window units
    float heading = 0; // degrees clockwise from screen up (triangles)
    MapIconShape shape = MapIconShape::Dot;
    Color color;
    bool target = false; // the arrow at the centre
};

/// Width of the round map's rim in window units (UiPainter's frame): markers under it are left out.
constexpr float kMapRim = 6.0f;

/// The icons to draw over a round map of this centre and radius, the target's arrow last.
/// Empty when the map has no target.
std::vector<MapIcon> layoutMapIcons(const MiniMap& map, vec2 centre, float radius);

} // namespace tf
