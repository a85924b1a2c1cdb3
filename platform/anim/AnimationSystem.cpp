/*
 * Refills the two member lists from the world on each call, then steps the animators before the
 * particle systems.
 */
#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/World.h"

namespace tf {

void AnimationSystem::animate(World& world, float dt) {
    world.findComponents(animators_);
    for (Animator* a : animators_)
        if (a->enabled()) a->advance(dt);
    world.findComponents(particles_);
    for (ParticleSystem* p : particles_)
        p->simulate(dt);
}

} // namespace tf
