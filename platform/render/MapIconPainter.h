#pragma once
// Private to platform/render: draws the minimap's icons (see MapIconLayout.h) with Dear ImGui,
// over the round map the UI has just drawn.
#include "platform/render/MapIconLayout.h"

#include <vector>

namespace tf {

/// Between Window::beginUi and endUi, in the UI's draw order.
void drawMapIcons(const std::vector<MapIcon>& icons);

} // namespace tf
