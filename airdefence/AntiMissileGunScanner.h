#pragma once
// Gives a gun its target: the nearest or the furthest body of each search. A search that
// finds nothing leaves the gun's target as it was.
#include "airdefence/AntiMissileGunController.h"
#include "airdefence/TargetScanner.h"

namespace tf {

class AntiMissileGunScanner : public TargetScanner {
  public:
    enum class Mode { NEAREST = 0, FURTHEST = 1 };

    Ref<tf::AntiMissileGunController> AntiMissileGunController;
    Mode TurretModes = Mode::NEAREST;
    std::vector<EntityRef> targetList;

    void ScanForTarget() override;
    void SelectClosestTarget();
    void SelectFurthersTarget();
    void SetTargetGun(EntityRef t);

    void start() override;

  private:
    void Select(bool furthest);
};

} // namespace tf

TF_ENUM_NAMES(tf::AntiMissileGunScanner::Mode, "NEAREST", "FURTHEST");
