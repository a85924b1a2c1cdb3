/*
 * Moves its entity each late update towards a point behind and above the target, then turns it
 * towards a point over the target. Both moves are blends scaled by the frame time.
 */
#include "platform/packages/vehicle/CarChaseCamera.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"

#include <algorithm>

namespace tf {

TF_COMPONENT(CarChaseCamera, Component) {
    using C = CarChaseCamera;
    t.field("targetTag", &C::targetTag)
        .field("Target", &C::Target)
        .field("distance", &C::distance)
        .field("height", &C::height)
        .field("lookHeight", &C::lookHeight)
        .field("positionDamping", &C::positionDamping)
        .field("rotationDamping", &C::rotationDamping);
}

void CarChaseCamera::start() {
    findTarget();
}

void CarChaseCamera::findTarget() {
    if (!Target && !targetTag.empty()) Target = EntityRef(world().findWithTag(targetTag));
}

void CarChaseCamera::lateUpdate() {
    findTarget();
    Entity* target = Target.get();
    if (!target) return;
    const Transform& t = target->transform();
    vec3 back = t.forward();
    back.y = 0;
    // A target pointing straight up or down has no ground heading; +z stands in, as a zero vector
    // cannot be normalised.
    back = glm::length(back) > 1e-4f ? glm::normalize(back) : vec3(0, 0, 1);
    const vec3 goal = t.position() - back * distance + vec3(0, height, 0);
    const float dt = world().time().deltaTime();
    Transform& self = transform();
    // A damping of 5 at a 0.02 s step closes a tenth of the gap; the clamp keeps a long frame from
    // overshooting.
    const float fp = std::clamp(positionDamping * dt, 0.f, 1.f);
    self.setPosition(glm::mix(self.position(), goal, fp));
    // Measured from the position just set, so the move has to come before the turn.
    const vec3 look = t.position() + vec3(0, lookHeight, 0) - self.position();
    if (glm::length(look) < 1e-4f) return;
    const float fr = std::clamp(rotationDamping * dt, 0.f, 1.f);
    self.setRotation(glm::normalize(glm::slerp(self.rotation(), lookRotation(look), fr)));
}

} // namespace tf
