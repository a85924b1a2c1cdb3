/*
 * Times the robot's punches and delivers their blows. Punch() stores two moments in world time,
 * the earliest next punch in next_ and the blow in blowAt_; update() calls it while fire is held
 * and hands over to land() once blowAt_ has passed. land() offers the blow to the locked target
 * first, and only when that fails gathers what stands in front with meleeTargets(). RobotLock
 * supplies the target, cone and reach for the first path.
 */
#include "player/RobotPunch.h"

#include "rules/Hit_Box.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/packages/character/ThirdPersonController.h"
#include "platform/packages/melee_ai/MeleeStrike.h"
#include "platform/physics/Rigidbody.h"
#include "player/RobotLock.h"

#include <cmath>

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
    // With the default times, a punch at 10.00 s lands at 10.15 s and the next can start at 10.45
    // s. Only one blow can be pending, so hitDelay must stay below interval or a new punch
    // overwrites it.
    if (now < next_) return;
    next_ = now + interval;
    blowAt_ = now + hitDelay;
    ++punches;
    if (auto* body = getComponent<ThirdPersonController>()) body->control().attack = true;
    // Locked on: the punch goes at the target, whichever way the robot was turned.
    if (Entity* t = lockedTarget()) {
        vec3 to = t->transform().position() - transform().position();
        if (to.x * to.x + to.z * to.z > 1e-6f) {
            quat face = glm::angleAxis(std::atan2(to.x, to.z), vec3(0, 1, 0));
            transform().setRotation(face);
            if (auto* rb = getComponent<Rigidbody>()) rb->setRotation(face);
        }
    }
}

Entity* RobotPunch::lockedTarget() const {
    auto* lock = getComponent<RobotLock>();
    return lock && lock->enabled() ? lock->locked() : nullptr;
}

bool RobotPunch::landOnLocked(const MeleeBlow& blow) {
    auto* lock = getComponent<RobotLock>();
    Entity* t = lockedTarget();
    if (!t) return false;
    vec3 to = t->transform().position() - transform().position();
    to.y = 0;
    const float d = glm::length(to);
    // lock is not null here, because lockedTarget() returned an entity. The lower bound guards the
    // divisions by d below.
    if (d > lock->punchReach || d < 1e-4f) return false;
    vec3 facing = transform().forward();
    facing.y = 0;
    if (glm::length(facing) < 1e-4f) return false;
    const float cosine = glm::dot(glm::normalize(facing), to / d);
    // With punchCone 70 the limit is cos 70, about 0.34: a target 60 degrees off scores 0.5 and is
    // hit, one at 80 scores 0.17 and is not.
    if (cosine < std::cos(glm::radians(lock->punchCone))) return false;
    auto* box = t->getComponentInChildren<Hit_Box>();
    if (!box) return false;
    const vec3 dir = to / d;
    const vec3 point = t->transform().position() + vec3(0, height, 0) - dir * 0.4f;
    box->MeleeHit(damage, force, point, blow.origin, dir);
    return true;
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
    bool struck = landOnLocked(blow);
    // targets_ outlives the call, so a blow taken by the locked target must empty it; otherwise
    // the loop below would hit the last punch's targets again.
    if (!struck) meleeTargets(world(), blow, &entity(), targets_);
    else targets_.clear();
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
