/*
 * Copies the enabled state of the entity's Animator to its first child each frame; a missing
 * Animator counts as off.
 */
#include "player/LockLight.h"

#include "platform/anim/Animator.h"
#include "platform/core/Entity.h"

namespace tf {

TF_COMPONENT(LockLight, Component) {}

void LockLight::update() {
    Entity* light = transform().child(0);
    if (!light) return;
    const Animator* a = getComponent<Animator>();
    const bool on = a && a->enabled();
    if (light->activeFlag() != on) light->setActive(on);
}

} // namespace tf
