/*
 * Fetches the animator from its own entity at start; the Space key and the named op both go
 * through TransCarAnim.
 */
#include "player/CarTransAnim.h"

#include "platform/anim/Animator.h"
#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace tf {

TF_COMPONENT(CarTransAnim, Component) {
    t.field("animator", &CarTransAnim::animator);
    t.op("TransCarAnim", &CarTransAnim::TransCarAnim);
}

void CarTransAnim::start() {
    animator = Ref<Animator>(getComponent<Animator>());
}

void CarTransAnim::update() {
    Input* in = world().input();
    if (in && in->getKey(Key::Space)) TransCarAnim();
}

void CarTransAnim::TransCarAnim() {
    // Setting the flag again in each held frame is harmless; without an animator nothing happens.
    if (Animator* a = animator.get()) a->setBool("Trans", true);
}

} // namespace tf
