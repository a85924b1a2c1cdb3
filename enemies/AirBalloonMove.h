#pragma once
// Moves a prop back and forth along a fixed line: from 3 units below (or behind) its start to
// 17 above (or ahead), one full cycle every 2 / speed seconds.
#include "platform/core/Reflection.h"

namespace tf {

class AirBalloonMove : public Component {
  public:
    float speed = 0.1f;
    vec3 stPosition{0.f};
    bool updown = true; // vertical; otherwise along the world z axis

    void start() override;
    void update() override;
};

} // namespace tf
