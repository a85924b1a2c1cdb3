#pragma once
// The walking robot's lock-on (the LOCK button and its key): a press picks the nearest enemy
// in view within pickRange, a further press the next nearest after it, and so on round. While
// locked the body faces the target (it turns there in about 0.3 s) and moves relative to it,
// the camera swings to keep both in frame, and punches turn to the target and land on it
// within a forgiving cone and reach. The lock drops when the target dies or goes beyond
// dropRange. A press with nothing to lock gives the HUD's "no lock" cue.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/input/ControlBindings.h"

#include <string>
#include <vector>

namespace tf {

class RobotLock : public Component {
  public:
    NamedInput lockInput{"Fire2", "", ""};
    std::vector<std::string> targetTags{"Enemy", "EnemyCar", "EnemyFly"};
    float pickRange = 30;  // m: what a press can lock
    float dropRange = 40;  // m: the lock holds this far
    float punchCone = 70;  // degrees either side of the facing a locked punch still lands
    float punchReach = 3.4f; // m from the robot a locked punch reaches
    EntityRef target;      // the locked enemy (empty: none)

    /// Picks (or cycles) a target; what the button and the key do.
    void Lock();
    /// Lets go of the target.
    void Unlock();
    /// The locked target, when the lock holds.
    Entity* locked() const;

    void awake() override;
    void update() override;
    void lateUpdate() override;
    void onDisable() override;

  private:
    void aimCamera(Entity* focus);
};

} // namespace tf
