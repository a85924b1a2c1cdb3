/*
 * Asks the world's scene manager for scene 2 at start; without one it logs a warning and the
 * current scene keeps running.
 */
#include "progression/loadlevel.h"

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(loadlevel, Component) {}

void loadlevel::start() {
    SceneManager* scenes = world().system<SceneManager>();
    if (!scenes) {
        log::warning("loadlevel on '", entity().name(), "': no scene manager; scene 2 is not loaded");
        return;
    }
    scenes->loadSceneAsync(2);
}

} // namespace tf
