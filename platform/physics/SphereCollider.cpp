#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace tf {

TF_COMPONENT(SphereCollider, Collider) {
    SphereCollider::describe(t);
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    t.field("radius", &SphereCollider::radius_);
}

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

ColliderShapeParams SphereCollider::shapeParams(const vec3& scale) const {
    ColliderShapeParams p;
    p.type = ColliderShape::Sphere;
    // A sphere stays round: the largest axis of the scale wins.
    p.radius = std::abs(radius_) * std::max({scale.x, scale.y, scale.z});
    p.centre = center_ * scale;
    return p;
}

} // namespace tf
