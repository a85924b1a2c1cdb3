/*
 * Starts the ScanIteration routine and, in ScanForTarget, searches into targetList, picks one
 * entry by distance according to TurretModes and writes it straight into the gun's target field.
 */
#include "airdefence/AntiMissileGunScanner.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(AntiMissileGunScanner, TargetScanner) {
    using S = AntiMissileGunScanner;
    t.field("AntiMissileGunController", &S::AntiMissileGunController)
        .field("TurretModes", &S::TurretModes)
        .field("targetList", &S::targetList);
    t.op("SelectClosestTarget", &S::SelectClosestTarget)
        .op("SelectFurthersTarget", &S::SelectFurthersTarget)
        .op("SetTargetGun", &S::SetTargetGun);
}

void AntiMissileGunScanner::start() {
    if (!AntiMissileGunController) log::warning("No controller found, Please drag it into this script");
    startRoutine(ScanIteration());
}

void AntiMissileGunScanner::ScanForTarget() {
    Search(targetList);
    if (TurretModes == Mode::FURTHEST)
        SelectFurthersTarget();
    else
        SelectClosestTarget();
}

void AntiMissileGunScanner::SelectClosestTarget() {
    Select(false);
}

void AntiMissileGunScanner::SelectFurthersTarget() {
    Select(true);
}

void AntiMissileGunScanner::Select(bool furthest) {
    if (targetList.empty()) return;
    // A single entry needs no comparison, so it is passed on without measuring its distance.
    if (targetList.size() == 1) {
        SetTargetGun(targetList.front());
        return;
    }
    const vec3 here = transform().position();
    bool haveBest = false;
    float best = 0;
    for (const EntityRef& entry : targetList) {
        Entity* e = entry.get();
        if (!e) continue;
        const float d = glm::distance(here, e->transform().position());
        // Strictly better only: of equally distant bodies the first listed stays.
        if (!haveBest || (furthest ? d > best : d < best)) {
            haveBest = true;
            best = d;
            // Each better candidate is written at once and the last one stands: for distances 30,
            // 20 and 25, nearest writes 30 and then 20, while furthest writes only 30.
            SetTargetGun(entry);
        }
    }
}

void AntiMissileGunScanner::SetTargetGun(EntityRef t) {
    // The field has the same name as its type, so the type needs tf:: here. Without a live gun the
    // choice is dropped.
    if (tf::AntiMissileGunController* gun = AntiMissileGunController.get()) gun->target = t;
}

} // namespace tf
