#pragma once
// A static triangle-mesh collider: explicit triangles, or the primitive of the MeshRenderer on
// the same entity (at its unit size, scaled by the entity). Meshes never join a body: one
// under a Rigidbody stays static, with one warning.
//
// Content fields: "vertices" (list of [x, y, z] in the entity's axes), "indices" (three per
// triangle), "isTrigger", "center" (an offset added to every vertex). With no vertices the
// MeshRenderer's shape is used; with neither, the collider is left out (one error).
#include "platform/physics/Collider.h"

#include <vector>

namespace tf {

class MeshCollider : public Collider {
  public:
    const std::vector<vec3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    /// Replaces the triangles (an empty list goes back to the MeshRenderer's shape).
    void setMesh(std::vector<vec3> vertices, std::vector<int> indices);

    static void describe(TypeBuilder<MeshCollider>& t);

  protected:
    ColliderShapeParams shapeParams(const vec3& scale) const override;
    ColliderId create(PhysicsWorld& world, const ColliderDesc& desc,
                      const ColliderShapeParams& shape) override;
    ColliderId reshape(PhysicsWorld& world, ColliderId id, const ColliderDesc& desc,
                       const ColliderShapeParams& shape) override;
    bool staticOnly() const override { return true; }

  private:
    std::vector<vec3> vertices_;
    std::vector<int> indices_;
    uint32_t revision_ = 0;
};

} // namespace tf
