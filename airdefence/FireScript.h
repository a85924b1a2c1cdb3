#pragma once
// Lets a control launch an interceptor at a fixed target.
#include "airdefence/InterceptMissileController.h"

namespace tf {

class FireScript : public Component {
  public:
    Ref<InterceptMissileController> missileController;
    EntityRef target;

    void MyFire();
};

} // namespace tf
