/*
 * Extracts the six planes of a view volume from its matrix and tests spheres against them.
 */
#include "platform/render/Frustum.h"

namespace tf {

Frustum Frustum::fromMatrix(const glm::mat4& m) {
    // Rows of the matrix combine into the clip planes (left, right, bottom, top, near, far).
    glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    Frustum f;
    // Each plane restates one clip condition: -w <= x becomes row3 + row0 >= 0.
    f.planes_[0] = row3 + row0;
    f.planes_[1] = row3 - row0;
    f.planes_[2] = row3 + row1;
    f.planes_[3] = row3 - row1;
    f.planes_[4] = row3 + row2;
    f.planes_[5] = row3 - row2;
    for (glm::vec4& p : f.planes_) {
        float len = glm::length(glm::vec3(p));
        // With unit normals the plane equation yields true distance, which intersectsSphere()
        // compares directly with the radius.
        if (len > 0.0f) p /= len;
    }
    return f;
}

bool Frustum::intersectsSphere(const glm::vec3& centre, float radius) const {
    for (const glm::vec4& p : planes_)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
}

} // namespace tf
