// How bodies come to rest: rolling friction and the speeds below which they fall asleep.
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

#include <cmath>

namespace tf {

void PhysicsWorld::setRollingFriction(BodyId id, float friction) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    // The negated >= also catches NaN, for which the comparison is false; a refused value leaves
    // the old friction in place.
    if (!(friction >= 0.f) || !std::isfinite(friction)) {
        log::warning("physics: ignoring rolling friction ", friction, " (must be zero or more)");
        return;
    }
    // One value sets both, so a ball pivoting on the spot is slowed as well as one rolling along.
    b->rb->setRollingFriction(friction);
    b->rb->setSpinningFriction(friction);
    // A sleeping body would not respond to the new value until something else woke it.
    b->rb->activate(true);
}

float PhysicsWorld::rollingFriction(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? float(b->rb->getRollingFriction()) : 0.f;
}

void PhysicsWorld::setSleepThresholds(BodyId id, float speed, float angularSpeed) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    if (!(speed >= 0.f) || !std::isfinite(speed) || !(angularSpeed >= 0.f) || !std::isfinite(angularSpeed)) {
        log::warning("physics: ignoring sleep speeds ", speed, " and ", angularSpeed,
                     " (must be zero or more)");
        return;
    }
    // Kept here for the getters and handed to Bullet below, so the two must change together. Zero
    // is accepted: Bullet wants speeds strictly below the threshold, so zero keeps the body from
    // dozing off.
    b->sleepSpeed = speed;
    b->sleepAngularSpeed = angularSpeed;
    b->rb->setSleepingThresholds(speed, angularSpeed);
}

float PhysicsWorld::sleepSpeed(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? b->sleepSpeed : 0.f;
}

float PhysicsWorld::sleepAngularSpeed(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? b->sleepAngularSpeed : 0.f;
}

} // namespace tf
