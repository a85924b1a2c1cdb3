/*
 * Stores a box size and hands it, multiplied by the entity's scale, to the shared collider code as
 * shape parameters.
 */
#include "platform/physics/BoxCollider.h"

namespace tf {

TF_COMPONENT(BoxCollider, Collider) {
    BoxCollider::describe(t);
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.field("size", &BoxCollider::size_);
}

void BoxCollider::setSize(const vec3& size) {
    size_ = size;
    shapeChanged();
}

ColliderShapeParams BoxCollider::shapeParams(const vec3& scale) const {
    ColliderShapeParams p;
    p.type = ColliderShape::Box;
    // A negative side counts by its length: -2 at scale 3 gives 6.
    p.size = glm::abs(size_) * scale;
    p.centre = center_ * scale;
    return p;
}

} // namespace tf
