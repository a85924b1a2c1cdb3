#include "frontend/BackToHome.h"

#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace tf {

TF_COMPONENT(BackToHome, Component) {
    t.op("Home", &BackToHome::Home);
}

void BackToHome::Home() {
    // A range may be in slow motion; the menu expects normal time.
    world().time().setTimeScale(1);
    if (auto* scenes = world().system<SceneManager>())
        scenes->loadScene(0);
    else
        log::warning("BackToHome on '", entity().name(), "': no scene manager to load the home scene");
}

void BackToHome::update() {
    const Input* in = world().input();
    if (in && in->getKeyDown(Key::Escape)) Home();
}

} // namespace tf
