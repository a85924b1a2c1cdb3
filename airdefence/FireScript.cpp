/*
 * Passes a control's action on to the launcher with the target set here; when the launcher
 * reference does not resolve, nothing happens.
 */
#include "airdefence/FireScript.h"

namespace tf {

TF_COMPONENT(FireScript, Component) {
    t.field("missileController", &FireScript::missileController).field("target", &FireScript::target);
    t.op("MyFire", &FireScript::MyFire);
}

void FireScript::MyFire() {
    if (InterceptMissileController* launcher = missileController.get()) launcher->SetTargetMissile(target);
}

} // namespace tf
