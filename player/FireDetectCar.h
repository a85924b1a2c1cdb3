#pragma once
// Keeps a reference to the player car (the entity tagged "PlayerCar"), looking it up again
// whenever it is missing.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <vector>

namespace tf {

class BulletGun;

class FireDetectCar : public Component {
  public:
    EntityRef target;
    std::vector<Ref<BulletGun>> guns;

    void findtarget();
    void update() override;
};

} // namespace tf
