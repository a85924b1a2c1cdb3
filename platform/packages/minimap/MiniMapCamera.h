#pragma once
// Keeps the camera that draws the minimap's picture over the map's tracked target: above it
// at the camera's own height, looking straight down, turned with the target when the map
// turns with it, and showing exactly the map's range from the centre to the edge.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

namespace tf {

class MiniMap;

class MiniMapCamera : public Component {
  public:
    Ref<MiniMap> map; // the scene's minimap when empty

    void lateUpdate() override;
};

} // namespace tf
