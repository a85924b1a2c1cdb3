#pragma once
// The triangle soup a navigation mesh is baked from: every source (a collider, a mesh marked
// as navigation geometry) is appended in world space. Kept flat so that hashing it for the
// bake cache and handing it to the voxeliser need no copy.
#include "platform/core/Math.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tf {

class NavGeometry {
  public:
    /// Appends a source's triangles (three indices each) transformed by `toWorld`. False, with
    /// one log line, when the index count is not a multiple of three, an index is out of range
    /// or a vertex is not finite; nothing is appended then.
    bool add(std::span<const vec3> vertices, std::span<const uint32_t> indices,
             const mat4& toWorld = mat4(1));
    /// A closed box of `size` around `centre`, both in the source's own space.
    void addBox(const mat4& toWorld, const vec3& centre, const vec3& size);
    /// A flat rectangle of `size` (x by z) on the source's y = 0 plane, facing +y.
    void addPlane(const mat4& toWorld, const vec2& size);
    void clear();

    const std::vector<vec3>& vertices() const { return vertices_; }
    /// Three per triangle; int because that is what the voxeliser reads.
    const std::vector<int32_t>& indices() const { return indices_; }
    size_t triangleCount() const { return indices_.size() / 3; }
    bool empty() const { return indices_.empty(); }

  private:
    std::vector<vec3> vertices_;
    std::vector<int32_t> indices_;
};

} // namespace tf
