#pragma once
// Points a gun at the nearest target and fires while it is on aim: a tank's cannon, a plane's
// nose gun. Every frame the mount (the entity carrying this component) turns towards the target's
// aim point at most turnRate degrees a second, and the gun fires while the mount points within
// fireAngle degrees of it. A target counts while it is active, carries one of targetTags, lies
// within range, inside coneAngle degrees of the parent's forward (any direction at 180) and in
// sight (nothing on sightLayers in between; looked at every sightInterval seconds).
//
//   "GunTurret": {"gun": "Tank/Mount/Cannon", "targetTags": ["Player"], "range": 40}
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <string>
#include <vector>

namespace tf {

class BulletGun;

class GunTurret : public Component {
  public:
    Ref<BulletGun> gun; // the gun on this mount or below it when empty
    std::vector<std::string> targetTags{"Player"};
    float range = 40;
    float coneAngle = 180; // degrees off the parent's forward a target may be
    float turnRate = 60;   // degrees per second
    float fireAngle = 5;   // degrees off the aim within which it fires
    float aimHeight = 1.0f; // m above the target's origin
    LayerMask sightLayers{~0u};
    float sightInterval = 0.25f;
    EntityRef target; // the target aimed at

    void start() override;
    void update() override;
    void onDisable() override;

  private:
    BulletGun* theGun();
    Entity* pickTarget() const;
    bool inSight(Entity& t) const;
    double nextLook_ = 0;
    bool seen_ = false;
};

} // namespace tf
