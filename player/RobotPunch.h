#pragma once
// The walking robot's fists: while the fire input of its body is held it punches every
// `interval` seconds; `hitDelay` seconds into each punch the blow lands on the hit boxes of
// whatever stands in front within `reach` (one hit box per target, the one nearest the blow),
// with `damage` and an impulse of `force` along the robot's facing. Each punch also raises
// the body's attacking flag, so its animation shows it. Locked on (RobotLock), each punch
// turns to the target and lands on it within the lock's forgiving cone and reach.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/packages/melee_ai/MeleeStrike.h"

#include <string>

namespace tf {

class ThirdPersonController;

class RobotPunch : public Component {
  public:
    int damage = 34;
    int force = 300;
    float reach = 2.6f;
    float radius = 1.0f;
    float interval = 0.45f; // s between punches while the input is held
    float hitDelay = 0.15f; // s from the punch's start to the blow
    float height = 1.4f;    // m above the robot's feet that the blow starts from
    LayerMask hitLayers{~0u};
    std::string sound; // clip played when a blow lands
    int punches = 0;   // punches thrown
    int landed = 0;    // punches that struck a hit box

    /// Throws a punch now (an on-screen button may call it), unless one is in progress.
    void Punch();

    void update() override;

  private:
    void land();
    Entity* lockedTarget() const;
    /// A locked target within the lock's cone and reach takes the blow; true when it did.
    bool landOnLocked(const MeleeBlow& blow);
    std::vector<MeleeTarget> targets_; // kept for each punch's targets
    double next_ = 0;
    double blowAt_ = -1;
};

} // namespace tf
