#pragma once
// The flying form's fire button: it keeps the list of the flying guns (tagged "flyGun") and,
// on each press, logs it and fires them; while its control record holds fire ("Fire1" for the
// player) they fire at their own rate.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "player/ControlRecords.h"

#include <vector>

namespace tf {

class GetFlyGun : public Component {
  public:
    std::vector<EntityRef> flyguns;

    /// What the driver asks of this frame.
    LauncherControl control;
    /// Another driver fills `control` from now on; the player's input no longer does.
    void takeControl() { driven_ = true; }
    /// The player's input fills `control` again.
    void releaseControl() { driven_ = false; }

    /// The fire button of the flying form.
    void FlyShoot();

    void start() override;
    void update() override;

  private:
    void collect();
    bool driven_ = false;
};

} // namespace tf
