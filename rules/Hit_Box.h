#pragma once
// A body part that bullets (and punches) can strike: it hands each hit to its DamageManager
// with the part's damage multiplier, then plays the hit sound and shows the impact.
#include "rules/DamageManager.h"
#include "platform/packages/ballistics/BulletHitReceiver.h"

namespace tf {

class Hit_Box : public BulletHitReceiver {
  public:
    float DamageMult = 1;
    Ref<DamageManager> damageManage;

    void onBulletHit(const BulletHit& hit, const Bullet& bullet) override;
    /// A close-range blow (a punch) landing at `point`, coming from `from`, with the given
    /// damage and impulse along `direction`: handled as a bullet hit.
    void MeleeHit(int damage, int force, const vec3& point, const vec3& from, const vec3& direction);

    void start() override;
};

} // namespace tf
