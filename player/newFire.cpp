/*
 * Registers the launcher and drives its target frame: findFrame looks it up by tag, showLock
 * toggles its first child.
 */
#include "player/newFire.h"

#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(newFire, MissileLauncher) {}

void newFire::findFrame() { lockImage = EntityRef(world().findWithTag("targetCanvas")); }

void newFire::showLock(bool locked) {
    if (locked) showimage = false;
    if (Entity* frame = lockImage.get(); frame && frame->transform().childCount() > 0)
        frame->transform().child(0)->setActive(locked);
}

} // namespace tf
