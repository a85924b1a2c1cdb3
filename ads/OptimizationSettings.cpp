/*
 * Applies the player's pinned quality level if there is one and the app accepts it, and otherwise
 * falls back to the level chosen from memory.
 */
#include "ads/OptimizationSettings.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "rules/PlayerSettingsKeys.h"

namespace tf {

TF_COMPONENT(OptimizationSettings, Component) {
    t.field("memory", &OptimizationSettings::memory).field("camera", &OptimizationSettings::camera);
}

void OptimizationSettings::start() {
    memory = world().app().systemMemoryMb();
    // A level the player chose in the settings stands instead of the device's memory.
    const Store* store = world().store();
    // A missing store or key counts as automatic, so both lead to the memory rule.
    const int pinned = store && store->hasKey(kGraphicsQualityKey) ? store->getInt(kGraphicsQualityKey) : kGraphicsQualityAuto;
    if (pinned != kGraphicsQualityAuto && world().app().setQualityLevel(pinned, true)) return;
    const int level = levelForMemory(memory);
    world().app().setQualityLevel(level, true);
    // With 1024 MB the level is 5 and the work ends here; 2048 MB gives 0 and goes on to the
    // camera.
    if (level != 0) return;
    if (Camera* c = camera.get())
        c->farClipPlane = 100;
    else
        log::warning("OptimizationSettings on '", entity().name(),
                     "': no camera authored; view distance kept");
}

} // namespace tf
