#pragma once
// A gun turret that also drives a "Fire" flag on an animator (its spinning barrels) when it
// fires through Firre, the form for animation events and controls. Otherwise it is the
// anti-missile gun as it is.
#include "airdefence/AntiMissileGunController.h"
#include "platform/anim/Animator.h"

namespace tf {

class MachineGunController : public AntiMissileGunController {
  public:
    Ref<Animator> _animator;
    int32_t _animatorFireHash = Animator::stringToHash("Fire");

    /// A firing attempt that needs a live target and raises the animator's "Fire" flag.
    void Firre();

    void start() override;
};

} // namespace tf
