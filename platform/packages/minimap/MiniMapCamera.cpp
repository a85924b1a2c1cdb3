/*
 * Places its entity over the minimap's target in the late update, taking the map from the field or
 * else from the scene.
 */
#include "platform/packages/minimap/MiniMapCamera.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/graphics/Camera.h"
#include "platform/packages/minimap/MiniMap.h"

namespace tf {

TF_COMPONENT(MiniMapCamera, Component) {
    t.field("map", &MiniMapCamera::map);
}

void MiniMapCamera::lateUpdate() {
    MiniMap* m = map.get();
    if (!m) m = world().findComponent<MiniMap>();
    if (!m) return;
    if (auto* cam = getComponent<Camera>()) cam->orthographicSize = m->range;
    // The zoom above follows the map's range even without a target; only the placement needs one.
    auto at = m->targetPosition();
    if (!at) return;
    Transform& t = transform();
    float yaw = m->rotateWithTarget ? m->targetHeading() : 0.0f;
    t.setPositionAndRotation(vec3(at->x, t.position().y, at->z), quatFromEuler(vec3(90, yaw, 0)));
}

} // namespace tf
