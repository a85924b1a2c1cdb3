/*
 * Stores a capsule's radius, height and axis and turns them into world-sized shape parameters.
 * Each setter stores its value and then calls shapeChanged, while shapeParams works the parameters
 * out from the fields whenever it is asked.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/Entity.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace tf {

TF_COMPONENT(CapsuleCollider, Collider) {
    CapsuleCollider::describe(t);
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    t.field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setSize(float radius, float height) {
    radius_ = radius;
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setDirection(int direction) {
    if (direction < 0 || direction > 2) {
        log::warning("capsule collider of ", entity().path(), ": direction ", direction,
                     " is not 0, 1 or 2; kept ", direction_);
        return;
    }
    direction_ = direction;
    shapeChanged();
}

ColliderShapeParams CapsuleCollider::shapeParams(const vec3& scale) const {
    int dir = direction_;
    // The setter refuses a bad direction, but reflection writes the field directly, so it is
    // checked again before it indexes the scale. The stored value is left alone and the warning
    // comes once per collider.
    if (dir < 0 || dir > 2) {
        if (!warnedDirection_)
            log::warning("capsule collider of ", entity().path(), ": direction ", dir,
                         " is not 0, 1 or 2; using 1 (y)");
        warnedDirection_ = true;
        dir = 1;
    }
    ColliderShapeParams p;
    p.type = ColliderShape::Capsule;
    p.axis = Axis(dir);
    // The caps stay round: the radius follows the larger of the two other axes' scales.
    const float across = std::max(scale[(dir + 1) % 3], scale[(dir + 2) % 3]);
    // With direction 1 and scale (2, 3, 1), a radius of 0.5 becomes 0.5 × max(1, 2) = 1 and a
    // height of 2 becomes 6.
    p.radius = std::abs(radius_) * across;
    p.height = std::abs(height_) * scale[dir];
    p.centre = center_ * scale;
    return p;
}

} // namespace tf
