/*
 * Routes a blow on one body part to the DamageManager of the whole body. start looks for that
 * manager from the topmost parent when none was set, onBulletHit delivers the scaled damage, and
 * MeleeHit builds a bullet from a punch so that both take the same path.
 */
#include "rules/Hit_Box.h"

#include "rules/CombatLog.h"
#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(Hit_Box, BulletHitReceiver) {
    t.field("DamageMult", &Hit_Box::DamageMult).field("damageManage", &Hit_Box::damageManage);
}

void Hit_Box::start() {
    if (damageManage) return;
    Entity* root = &entity();
    while (Entity* up = root->transform().parent()) root = up;
    damageManage = Ref<DamageManager>(root->getComponentInChildren<DamageManager>());
}

void Hit_Box::onBulletHit(const BulletHit& hit, const Bullet& bullet) {
    const float distance = glm::length(bullet.origin - hit.point);
    bool killed = false;
    if (DamageManager* dm = damageManage.get()) {
        // The product is cut toward zero: damage 15 at a multiplier of 0.5 takes 7 hit points.
        killed = dm->ApplyDamage(int(DamageMult * float(bullet.damage)), bullet.forward * float(bullet.hitForce),
                                 EntityRef(&entity()), distance, deadSuffix);
        CombatLog::hit(world(), dm->entity(), hit.point, bullet.origin, killed);
    } else {
        CombatLog::hit(world(), entity(), hit.point, bullet.origin, false);
    }
    playHitSound(hit.point);
    handleHit(hit);
}

void Hit_Box::MeleeHit(int damage, int force, const vec3& point, const vec3& from, const vec3& direction) {
    Bullet blow;
    blow.origin = from;
    blow.position = point;
    float len = glm::length(direction);
    // A direction of almost no length cannot be normalised, so the blow then points along +Z.
    blow.forward = len > 1e-6f ? direction / len : vec3(0, 0, 1);
    blow.damage = damage;
    blow.hitForce = force;
    BulletHit hit;
    hit.point = point;
    hit.normal = -blow.forward;
    hit.entity = entity().id();
    onBulletHit(hit, blow);
}

} // namespace tf
