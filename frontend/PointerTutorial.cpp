/*
 * Switches the pointer off at the start unless the run's level is 3, where it is left as authored.
 */
#include "frontend/PointerTutorial.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "progression/GameManager.h"

namespace tf {

TF_COMPONENT(PointerTutorial, Component) {
    t.field("pointer", &PointerTutorial::pointer);
}

void PointerTutorial::start() {
    const int level = GameManager::runLevelOf(world());
    if (level != 3)
        if (Entity* p = pointer.get()) p->setActive(false);
}

} // namespace tf
