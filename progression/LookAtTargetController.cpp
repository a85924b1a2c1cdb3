/*
 * Takes the offset to the target each late update and snaps or blends the rotation towards it;
 * only the rotation itself carries over between frames.
 */
#include "progression/LookAtTargetController.h"

#include "platform/core/World.h"

#include <algorithm>

namespace tf {

TF_COMPONENT(LookAtTargetController, Component) {
    using L = LookAtTargetController;
    t.field("Target", &L::Target).field("smooth", &L::smooth).field("damping", &L::damping);
}

void LookAtTargetController::lateUpdate() {
    Entity* target = Target.get();
    if (!target) return;
    Transform& self = transform();
    vec3 along = target->transform().position() - self.position();
    if (glm::length(along) < 1e-6f) return;
    if (!smooth) {
        self.lookAt(target->transform().position());
        return;
    }
    // Interpolation never goes past the goal, however long the frame.
    float f = std::clamp(world().time().deltaTime() * damping, 0.0f, 1.0f);
    // With damping 6 and a 1/60 s frame, f is 0.1: a tenth of the remaining turn, so the motion
    // slows near the goal.
    self.setRotation(glm::normalize(glm::slerp(self.rotation(), lookRotation(along), f)));
}

} // namespace tf
