#include "player/RobotPunch.h"

#include "rules/Hit_Box.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/packages/character/ThirdPersonController.h"
#include "platform/packages/melee_ai/MeleeStrike.h"

namespace tf {

TF_COMPONENT(RobotPunch, Component) {
    t.field("damage", &RobotPunch::damage)
        .field("force", &RobotPunch::force)
        .field("reach", &RobotPunch::reach)
        .field("radius", &RobotPunch::radius)
        .field("interval", &RobotPunch::interval)
        .field("hitDelay", &RobotPunch::hitDelay)
        .field("height", &RobotPunch::height)
        .field("hitLayers", &RobotPunch::hitLayers)
        .field("sound", &RobotPunch::sound)
        .field("punches", &RobotPunch::punches)
        .field("landed", &RobotPunch::landed)
        .op("Punch", &RobotPunch::Punch);
}

void RobotPunch::Punch() {
    const double now = world().time().time();
    if (now < next_) return;
    next_ = now + interval;
    blowAt_ = now + hitDelay;
    ++punches;
    if (auto* body = getComponent<ThirdPersonController>()) body->control().attack = true;
}

void RobotPunch::update() {
    auto* body = getComponent<ThirdPersonController>();
    if (body && body->control().fire && !body->lockInput && !body->lockMovement) Punch();
    if (blowAt_ >= 0 && world().time().time() >= blowAt_) {
        blowAt_ = -1;
        land();
    }
}

void RobotPunch::land() {
    MeleeBlow blow;
    blow.origin = transform().position() + vec3(0, height, 0);
    blow.direction = transform().forward();
    blow.reach = reach;
    blow.radius = radius;
    blow.damage = damage;
    blow.force = force;
    blow.mask = hitLayers;
    bool struck = false;
    meleeTargets(world(), blow, &entity(), targets_);
    for (const MeleeTarget& t : targets_)
        if (auto* box = dynamic_cast<Hit_Box*>(t.receiver)) {
            box->MeleeHit(damage, force, t.point, blow.origin, blow.direction);
            struck = true;
        }
    if (!struck) return;
    ++landed;
    if (auto* a = getComponent<AudioSource>(); a && !sound.empty()) a->playOneShot(sound);
}

} // namespace tf
