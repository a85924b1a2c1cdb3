#pragma once
// Gives an interceptor launcher its engagements: every body a search accepts draws one missile
// while missiles are loaded, and is then left alone for 10 seconds.
#include "airdefence/InterceptMissileController.h"
#include "airdefence/TargetScanner.h"

namespace tf {

class InterceptMissileScanner : public TargetScanner {
  public:
    static constexpr float kMemory = 10; // seconds an engaged body is left alone

    Ref<tf::InterceptMissileController> InterceptMissileController;
    std::vector<EntityRef> targetList;
    std::vector<EntityRef> curretTargets; // engaged during the last 10 seconds

    void ScanForTarget() override;
    /// Engages one body, unless it was engaged lately or nothing is loaded.
    void SetTargetMissile(EntityRef t);

    void start() override;

  private:
    Routine ClearCurrentTarget(EntityRef t);
};

} // namespace tf
