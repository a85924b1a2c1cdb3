/*
 * Fires a volley on request and shows it on the animator. Firre lowers the flag before its checks,
 * so an attempt refused for ammunition, cooldown, aim or target leaves it down.
 */
#include "airdefence/MachineGunController.h"

#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(MachineGunController, AntiMissileGunController) {
    t.field("_animator", &MachineGunController::_animator);
    t.op("Firre", &MachineGunController::Firre);
}

void MachineGunController::start() {
    AntiMissileGunController::start();
}

void MachineGunController::Firre() {
    Animator* animator = _animator.get();
    if (animator) animator->setBool(_animatorFireHash, false);
    if (ProjectileCount <= 0) return;
    if (float(world().time().time()) <= nextFireAllowed) return;
    if (!IsAiming) return;
    if (!hasTarget()) return;
    FireVolley();
    if (animator) animator->setBool(_animatorFireHash, true);
    PlayShootEffect();
}

} // namespace tf
