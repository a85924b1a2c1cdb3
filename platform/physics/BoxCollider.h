#pragma once
// A box collider. Content fields: "center", "size" (full size, in the entity's axes before
// its scale), "isTrigger".
#include "platform/physics/Collider.h"

namespace tf {

class BoxCollider : public Collider {
  public:
    vec3 size() const { return size_; }
    /// Each side > 0 (smaller values are raised to a millimetre when the shape is made).
    void setSize(const vec3& size);

    static void describe(TypeBuilder<BoxCollider>& t);

  protected:
    ColliderShapeParams shapeParams(const vec3& scale) const override;

  private:
    vec3 size_{1.f};
};

} // namespace tf
