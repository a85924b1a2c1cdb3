#pragma once
// Something bullets can strike: the ballistics system calls the nearest receiver on the struck
// collider's entity or above it. The receiver plays its hit sound at the hit point and shows
// its impact effect there; classes that count damage derive from it and add their own
// handling before calling those.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/packages/ballistics/Bullet.h"

#include <string>

namespace tf {

class BulletHitReceiver : public Component {
  public:
    int deadSuffix = 0;     // death-variant number handed on with each hit
    std::string hitSound;   // clip played at the hit point (none when empty)
    float hitVolume = 1;
    EntityRef impactEffect; // template copied at the hit point, facing out of the surface

    /// A bullet struck this receiver (or a collider below it with no receiver of its own).
    virtual void onBulletHit(const BulletHit& hit, const Bullet& bullet);
    /// Plays the hit sound at the point.
    void playHitSound(const vec3& point);
    /// The package's own hit handling: the impact effect.
    void handleHit(const BulletHit& hit);

    int hitCount() const { return hits_; }

  private:
    EntityRef speaker_; // a child that carries the hit sound to the hit point
    int hits_ = 0;
};

} // namespace tf
