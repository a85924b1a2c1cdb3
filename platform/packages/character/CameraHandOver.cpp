/*
 * Copies the pose of the first active view onto its own entity, blending when the choice changes.
 * It runs in lateUpdate so that views placed during update are read after they have moved.
 */
#include "platform/packages/character/CameraHandOver.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"

#include <algorithm>

namespace tf {

TF_COMPONENT(CameraHandOver, Component) {
    t.field("views", &CameraHandOver::views).field("blendTime", &CameraHandOver::blendTime);
}

void CameraHandOver::lateUpdate() {
    Entity* view = nullptr;
    for (const EntityRef& v : views)
        if (v && v->activeInHierarchy()) {
            view = v.get();
            break;
        }
    if (!view) return;
    Transform& self = transform();
    if (view != current_.get()) {
        // The first view is taken at once; later ones are glided to.
        bool first = !current_;
        current_ = view;
        // Starting from the entity's present pose lets a change in mid-glide continue without a
        // jump.
        fromPosition_ = self.position();
        fromRotation_ = self.rotation();
        blend_ = first || blendTime <= 0 ? 1.0f : 0.0f;
    }
    const Transform& to = view->transform();
    // A finished blend copies the pose exactly, and a blendTime of zero starts here, before the
    // division below.
    if (blend_ >= 1) {
        self.setPositionAndRotation(to.position(), to.rotation());
        return;
    }
    blend_ = std::min(1.0f, blend_ + world().time().unscaledDeltaTime() / blendTime);
    float s = blend_ * blend_ * (3 - 2 * blend_); // ease in and out
    self.setPositionAndRotation(glm::mix(fromPosition_, to.position(), s), glm::slerp(fromRotation_, to.rotation(), s));
}

} // namespace tf
