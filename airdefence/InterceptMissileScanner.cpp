/*
 * Offers every body found by a search to the launcher, in list order. A body is remembered in
 * curretTargets only when a missile was loaded for it, so one passed over for lack of missiles is
 * tried again at the next scan.
 */
#include "airdefence/InterceptMissileScanner.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>

namespace tf {

TF_COMPONENT(InterceptMissileScanner, TargetScanner) {
    using S = InterceptMissileScanner;
    t.field("InterceptMissileController", &S::InterceptMissileController)
        .field("targetList", &S::targetList)
        .field("curretTargets", &S::curretTargets);
    t.op("SetTargetMissile", &S::SetTargetMissile);
}

void InterceptMissileScanner::start() {
    startRoutine(ScanIteration());
    if (!InterceptMissileController) log::warning("No controller found, Please drag it into this script");
}

void InterceptMissileScanner::ScanForTarget() {
    Search(targetList);
    // Engaging may run launcher code; walk a stable count of what was accepted.
    for (size_t i = 0; i < targetList.size(); ++i)
        SetTargetMissile(targetList[i]);
}

void InterceptMissileScanner::SetTargetMissile(EntityRef t) {
    if (std::find(curretTargets.begin(), curretTargets.end(), t) != curretTargets.end()) return;
    tf::InterceptMissileController* launcher = InterceptMissileController.get();
    // Checked anew for each body: with two missiles loaded and three new bodies, the third is
    // neither engaged nor remembered.
    if (!launcher || launcher->loadedMissileCount <= 0) return;
    launcher->SetTargetMissile(t);
    curretTargets.push_back(t);
    startRoutine(ClearCurrentTarget(t));
}

Routine InterceptMissileScanner::ClearCurrentTarget(EntityRef t) {
    co_await waitSeconds(kMemory);
    // Searched for again after the wait, because other entries may have come or gone and moved it.
    auto it = std::find(curretTargets.begin(), curretTargets.end(), t);
    if (it != curretTargets.end()) curretTargets.erase(it);
}

} // namespace tf
