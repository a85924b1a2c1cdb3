/*
 * Registers the probe's operations by name and gives each UI test a scene manager that belongs to
 * its world. Documents are loaded through that manager, and a probe's recorded calls are then read
 * back by entity path.
 */
#include "UiTestSupport.h"

#include "platform/core/ContentFile.h"

namespace tf {

using uitest::UiProbe;

TF_COMPONENT(UiProbe, Component) {
    t.op("onRestart", &UiProbe::onRestart)
        .op("Play", &UiProbe::Play)
        .op("SetVolume", &UiProbe::SetVolume)
        .op("SetFlag", &UiProbe::SetFlag)
        .op("Say", &UiProbe::Say)
        .op("Pick", &UiProbe::Pick);
}

namespace uitest {

void UiScene::SetUp() {
    ProjectSettings p;
    p.scenes = {{"ui", "ui.json"}};
    auto sm = std::make_unique<SceneManager>(world, p);
    // The plain pointer has to be taken before the move, which hands the manager to the world.
    scenes = sm.get();
    world.addSystem(std::move(sm));
}

std::string UiScene::load(const char* json) {
    auto f = parseJsonText(json, "ui.json");
    if (!f.value) return f.error;
    return scenes->loadDocument(*f.value, "ui.json", 0);
}

std::vector<std::string> UiScene::calls(const char* path) {
    Entity* e = world.findByPath(path);
    UiProbe* p = e ? e->getComponent<UiProbe>() : nullptr;
    EXPECT_TRUE(p) << "no UiProbe at " << path;
    return p ? p->calls : std::vector<std::string>{};
}

} // namespace uitest
} // namespace tf
