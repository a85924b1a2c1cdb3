#pragma once
// A sphere collider. Content fields: "center", "radius", "isTrigger". The radius grows with the
// largest axis of the entity's scale.
#include "platform/physics/Collider.h"

namespace tf {

class SphereCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void setRadius(float radius);

    static void describe(TypeBuilder<SphereCollider>& t);

  protected:
    ColliderShapeParams shapeParams(const vec3& scale) const override;

  private:
    float radius_ = 0.5f;
};

} // namespace tf
