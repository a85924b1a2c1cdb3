/*
 * Flies a missile to the entity carrying targetName and destroys both on arrival. fixedUpdate()
 * looks the target up again whenever the reference is empty, moves one step towards it and calls
 * strike() once it is within kHitDistance. hit_ then stops further movement and hits during the
 * short delay before removal.
 */
#include "player/MyMissile.h"

#include "rules/DamageManager.h"
#include "platform/core/Math.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(MyMissile, Component) {
    t.field("target", &MyMissile::target)
        .field("explos", &MyMissile::explos)
        .field("deadbody", &MyMissile::deadbody)
        .field("speed", &MyMissile::speed)
        .field("audio", &MyMissile::audio)
        .field("m", &MyMissile::m)
        .field("targetName", &MyMissile::targetName)
        .field("follow", &MyMissile::follow);
}

void MyMissile::start() {
    follow = false;
    target = EntityRef(world().findWithTag(targetName));
}

void MyMissile::fixedUpdate() {
    if (hit_) return;
    if (!target) target = EntityRef(world().findWithTag(targetName));
    Entity* aim = target.get();
    if (!aim) return; // waits where it is until something carries the tag
    Transform& t = transform();
    const vec3 goal = aim->transform().position();
    const vec3 to = goal - t.position();
    const float step = speed * world().time().fixedDeltaTime();
    const float distance = glm::length(to);
    // The last step lands exactly on the goal instead of overshooting: speed 10 and a 0.02 s step
    // cover 0.2, so from 0.15 away it snaps. This also avoids dividing by a zero distance.
    t.setPosition(distance <= step ? goal : t.position() + to / distance * step);
    // After a snap, goal - position is zero, so the direction just flown is used, and failing that
    // the present rotation.
    t.setRotation(lookRotationOr(goal - t.position(), lookRotationOr(to, t.rotation())));
    if (glm::length(goal - t.position()) < kHitDistance) strike(*aim);
}

void MyMissile::strike(Entity& struck) {
    hit_ = true;
    auto* dm = struck.getComponent<DamageManager>();
    if (dm) {
        dm->MyDead();
    } else if (!warned_) {
        warned_ = true;
        log::warning("MyMissile: target ", struck.path(), " has no DamageManager; destroying it");
    }
    // Both removals are delayed, as the lines below still use this missile's position and the
    // target's damage component.
    world().destroy(&entity(), kRemoveDelay);
    world().destroy(&struck, kRemoveDelay);
    if (Entity* boom = explos.get()) world().instantiate(*boom, transform().position(), quat(1, 0, 0, 0));
    if (dm)
        if (MapMarker* marker = dm->mapMarker.get()) marker->removeMarker(true);
    if (AudioSource* a = audio.get(); a && !m.empty()) a->playOneShot(m);
}

} // namespace tf
