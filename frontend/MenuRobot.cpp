/*
 * Keeps the stored choice as the one active robot on the stand, checked each frame while the menu
 * panel is up.
 */
#include "frontend/MenuRobot.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "rules/SavedKeys.h"

#include <algorithm>

namespace tf {

TF_COMPONENT(MenuRobot, Component) {
    t.field("menu", &MenuRobot::menu).field("robots", &MenuRobot::robots);
}

void MenuRobot::lateUpdate() {
    Entity* panel = menu.get();
    if (!panel || !panel->activeInHierarchy() || robots.empty()) return;
    const Store* store = world().store();
    // The clamp turns an out-of-range choice into a valid index: with 4 robots, 9 becomes 3. It
    // needs a non-empty list, hence the check above.
    const int chosen = std::clamp<int>(readKey(store, keys::myRobot), 0, int(robots.size()) - 1);
    for (size_t i = 0; i < robots.size(); ++i)
        if (Entity* r = robots[i].get(); r && r->activeFlag() != (int(i) == chosen)) r->setActive(int(i) == chosen);
}

} // namespace tf
