/*
 * Closes a fraction of the remaining gap to its target in each physics step, for position and
 * heading separately.
 */
#include "player/FollowTargetCamera.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"

#include <algorithm>

namespace tf {

TF_COMPONENT(FollowTargetCamera, Component) {
    using F = FollowTargetCamera;
    t.field("Target", &F::Target)
        .field("PositionFolowForce", &F::PositionFolowForce)
        .field("RotationFolowForce", &F::RotationFolowForce);
}

namespace {
const char* const kTargetTag = "PlayerFlyCar";
}

void FollowTargetCamera::start() {
    Target = EntityRef(world().findWithTag(kTargetTag));
}

void FollowTargetCamera::fixedUpdate() {
    if (!Target) Target = EntityRef(world().findWithTag(kTargetTag));
    Entity* target = Target.get();
    if (!target) return;
    const Transform& t = target->transform();
    vec3 ahead = t.forward();
    ahead.y = 0;
    // A craft pointing straight up or down has no level heading, and normalizing a zero vector
    // would yield NaN, so +z stands in.
    ahead = glm::length(ahead) > 1e-6f ? glm::normalize(ahead) : vec3(0, 0, 1);
    const float dt = world().time().deltaTime();
    Transform& self = transform();
    // At force 5 and a 0.02 s step, a tenth of the gap closes; the clamp prevents overshooting.
    self.setPosition(glm::mix(self.position(), t.position(), std::clamp(PositionFolowForce * dt, 0.f, 1.f)));
    const float f = std::clamp(RotationFolowForce * dt, 0.f, 1.f);
    self.setRotation(glm::normalize(glm::slerp(self.rotation(), lookRotation(ahead), f)));
}

} // namespace tf
