/*
 * Reads the stored level once, at start, and deactivates the pointer unless it is 3; without a
 * store the level counts as 0, so the pointer is hidden.
 */
#include "frontend/PointerTutorial.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"

namespace tf {

TF_COMPONENT(PointerTutorial, Component) {
    t.field("pointer", &PointerTutorial::pointer);
}

void PointerTutorial::start() {
    Store* store = world().store();
    int level = store ? store->getInt("currentLevel") : 0;
    if (level != 3)
        if (Entity* p = pointer.get()) p->setActive(false);
}

} // namespace tf
