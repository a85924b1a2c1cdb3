#pragma once
// The flying form's fire button: it keeps the list of the flying guns (tagged "flyGun") and,
// on each press, logs it and fires them; while "Fire1" is held they fire at their own rate.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <vector>

namespace tf {

class GetFlyGun : public Component {
  public:
    std::vector<EntityRef> flyguns;

    /// The fire button of the flying form.
    void FlyShoot();

    void start() override;
    void update() override;

  private:
    void collect();
};

} // namespace tf
