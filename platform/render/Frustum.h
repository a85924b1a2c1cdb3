#pragma once
// The six planes of a view volume, for culling bounding spheres.
#include <glm/glm.hpp>

namespace tf {

class Frustum {
  public:
    /// The planes of the clip volume of `viewProjection` (OpenGL depth range).
    static Frustum fromMatrix(const glm::mat4& viewProjection);
    /// True when the sphere touches the volume (conservative near the corners).
    bool intersectsSphere(const glm::vec3& centre, float radius) const;

  private:
    glm::vec4 planes_[6]; // xyz normal pointing inside, w offset; normalised
};

} // namespace tf
