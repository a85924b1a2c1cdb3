#pragma once
// Picks the graphics quality once from the device's memory when the scene starts: below
// 1536 MB quality index 5, from 1536 MB up index 0 with the authored camera's view distance
// cut to 100 units. The indices refer to the project's ordered quality table. A level the
// player pinned in the settings ("graphicsQuality", PlayerSettingsKeys.h) is used instead.
#include "platform/core/Reflection.h"
#include "platform/graphics/Camera.h"

namespace tf {

class OptimizationSettings : public Component {
  public:
    int memory = 0;     // megabytes, read at start
    Ref<Camera> camera; // authored

    /// The level the device's memory picks: 5 below 1536 MB, else 0.
    static int levelForMemory(int memoryMb) { return memoryMb < 1536 ? 5 : 0; }

    void start() override;
};

} // namespace tf
