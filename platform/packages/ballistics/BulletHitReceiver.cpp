/*
 * Answers a bullet strike with a sound and a spawned effect, and counts the strikes. onBulletHit
 * runs playHitSound and then handleHit; both work at the hit point and do nothing audible or
 * visible when their clip or template is empty.
 */
#include "platform/packages/ballistics/BulletHitReceiver.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(BulletHitReceiver, Component) {
    t.field("deadSuffix", &BulletHitReceiver::deadSuffix)
        .field("hitSound", &BulletHitReceiver::hitSound)
        .field("hitVolume", &BulletHitReceiver::hitVolume)
        .field("impactEffect", &BulletHitReceiver::impactEffect);
}

void BulletHitReceiver::onBulletHit(const BulletHit& hit, const Bullet&) {
    playHitSound(hit.point);
    handleHit(hit);
}

void BulletHitReceiver::playHitSound(const vec3& point) {
    if (hitSound.empty()) return;
    Entity* speaker = speaker_.get();
    // One child serves every hit and is created again if the old one is gone. Play-on-awake is
    // turned off because only playOneShot should start a sound.
    if (!speaker) {
        speaker = world().createEntity("Hit Sound", &entity());
        auto* source = speaker->addComponent<AudioSource>();
        source->setPlayOnAwake(false);
        speaker_ = EntityRef(speaker);
    }
    speaker->transform().setPosition(point);
    if (auto* source = speaker->getComponent<AudioSource>()) source->playOneShot(hitSound, hitVolume);
}

void BulletHitReceiver::handleHit(const BulletHit& hit) {
    ++hits_;
    Entity* effect = impactEffect.get();
    if (!effect) return;
    world().instantiate(*effect, hit.point, lookRotation(hit.normal));
}

} // namespace tf
