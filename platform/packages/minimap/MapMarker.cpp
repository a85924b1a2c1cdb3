/*
 * Lets a minimap marker be hidden and destroyed, through two flags that are set here and never
 * cleared.
 */
#include "platform/packages/minimap/MapMarker.h"

#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(MapMarker, Component) {
    t.field("icon", &MapMarker::icon)
        .field("color", &MapMarker::color)
        .field("size", &MapMarker::size)
        .field("rotateWithEntity", &MapMarker::rotateWithEntity)
        .op("RemoveMarker", &MapMarker::removeMarker);
}

void MapMarker::removeMarker(bool immediate) {
    // Runs before the early return, so an immediate call still hides a marker whose removal is
    // pending.
    if (immediate) hidden_ = true;
    if (removing_) return;
    removing_ = true;
    world().destroy(this);
}

bool MapMarker::shown() const {
    return !hidden_ && isActiveAndEnabled();
}

} // namespace tf
