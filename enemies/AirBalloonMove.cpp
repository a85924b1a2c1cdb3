/*
 * Works out the position afresh from the recorded start and the world clock on every update, so no
 * error builds up from frame to frame.
 */
#include "enemies/AirBalloonMove.h"

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(AirBalloonMove, Component) {
    t.field("speed", &AirBalloonMove::speed)
        .field("stPosition", &AirBalloonMove::stPosition)
        .field("updown", &AirBalloonMove::updown);
}

void AirBalloonMove::start() { stPosition = transform().position(); }

void AirBalloonMove::update() {
    // At speed 0.1 and 5 s, pingPong gives 0.5 and the offset is 7.
    float o = 20 * pingPong(float(world().time().time()) * speed, 1) - 3;
    transform().setPosition(stPosition + (updown ? vec3(0, o, 0) : vec3(0, 0, o)));
}

} // namespace tf
