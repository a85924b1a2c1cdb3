#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/World.h"

namespace tf {

void AnimationSystem::animate(World& world, float dt) {
    for (Animator* a : world.findComponents<Animator>())
        if (a->enabled()) a->advance(dt);
    for (ParticleSystem* p : world.findComponents<ParticleSystem>())
        p->simulate(dt);
}

} // namespace tf
