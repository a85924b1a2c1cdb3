#pragma once
// Marks an entity's shape as navigation geometry, baked into the scene's navigation mesh when
// the scene loads. The shape is the entity's MeshRenderer primitive under its world transform
// (box, plane and cylinder as they are; sphere, capsule and cone by their bounding box).
//
// Walkable geometry is ground agents may stand on. A non-walkable one is an obstacle: its
// footprint is cut out of the mesh (agents keep their radius away from it), however low it
// is and whatever lies under or on top of it.
//
// With includeChildren, the MeshRenderers of the entity's active descendants count too,
// except under a descendant with its own NavigationStatic, which then decides for its part.
// Inactive entities and disabled renderers add nothing; a disabled NavigationStatic marks
// nothing. The mesh is baked once per scene: entities made or moved later do not change it.
//
// Content fields: "walkable" (default true), "includeChildren" (default false).
#include "platform/core/Reflection.h"

namespace tf {

class NavigationStatic : public Component {
  public:
    bool walkable = true;
    bool includeChildren = false;
};

} // namespace tf
