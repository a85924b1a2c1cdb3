#pragma once
// A capsule collider: a segment along one of the entity's axes with hemispherical caps.
// Content fields: "center", "radius", "height" (end to end, caps included; below twice the
// radius it is a sphere), "direction" (0, 1 or 2: the x, y or z axis), "isTrigger". Radius,
// height, centre and direction may change while the game runs (crouching, flying).
#include "platform/physics/Collider.h"

namespace tf {

class CapsuleCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    /// Radius and height in one change of shape.
    void setSize(float radius, float height);
    /// 0, 1 or 2 for the entity's x, y or z axis; anything else is refused with a warning.
    int direction() const { return direction_; }
    void setDirection(int direction);

    static void describe(TypeBuilder<CapsuleCollider>& t);

  protected:
    ColliderShapeParams shapeParams(const vec3& scale) const override;

  private:
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
    mutable bool warnedDirection_ = false;
};

} // namespace tf
