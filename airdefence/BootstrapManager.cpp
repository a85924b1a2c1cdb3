/*
 * Turns two control actions into scene loads: both hand a fixed scene name to one shared loader,
 * which looks up the world's SceneManager at each call and only logs a warning when there is none.
 */
#include "airdefence/BootstrapManager.h"

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(BootstrapManager, Component) {
    t.op("Scene1", &BootstrapManager::Scene1).op("Scene2", &BootstrapManager::Scene2);
}

void BootstrapManager::Scene1() {
    load("Example Scene");
}

void BootstrapManager::Scene2() {
    load("Example1 Scene");
}

void BootstrapManager::load(const char* name) {
    SceneManager* scenes = world().system<SceneManager>();
    if (!scenes) {
        log::warning("BootstrapManager on '", entity().name(), "': no scene manager; '", name,
                     "' is not loaded");
        return;
    }
    scenes->loadScene(name);
}

} // namespace tf
