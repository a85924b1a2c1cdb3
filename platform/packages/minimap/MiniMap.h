#pragma once
// The minimap: a tracked target at the map's centre and the markers around it, as data the
// renderer draws. Markers are every shown MapMarker of the scene.
//
// Map coordinates are world units on the ground plane with the target at (0, 0): x to the
// right, y ahead. With `rotateWithTarget` the map turns with the target, so y is the
// target's heading; without, y is world +z and x world +x. Headings are degrees about the
// world up axis, clockwise seen from above, 0 along +z (90 along +x), in [0, 360).
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <optional>
#include <string>
#include <vector>

namespace tf {

class Transform;

struct MiniMapMarkerView {
    EntityId entity;
    ComponentId marker;
    std::string icon;
    Color color;
    float size = 1;
    vec3 worldPosition{0.0f};
    vec3 offset{0.0f};      // world position minus the target's
    vec2 mapPosition{0.0f}; // see above
    float heading = 0;      // the icon's turn on the map (0 unless the marker turns with its entity)
    bool inRange = false;   // within `range` of the centre
};

class MiniMap : public Component {
  public:
    EntityRef target;  // the entity at the map's centre
    float range = 150; // world units from the centre to the map's edge
    bool rotateWithTarget = true;

    void SetTarget(EntityRef entity) { target = entity; }

    bool hasTarget() const { return target.get() != nullptr; }
    /// Nothing without a target.
    std::optional<vec3> targetPosition() const;
    /// The target's heading (0 without a target).
    float targetHeading() const;
    /// Every shown marker, relative to the target, in creation order; empty without a target.
    std::vector<MiniMapMarkerView> markers() const;

    /// Heading of a transform's forward direction on the ground plane, as described above.
    /// Looking straight up or down, the top of the view gives the heading.
    static float headingOf(const Transform& t);
};

} // namespace tf
