#pragma once
// Triangles of the MeshRenderer primitives at the unit sizes the renderer draws them (box and
// plane 1 across, sphere, cylinder and cone 0.5 in radius and 1 tall, capsule 0.5 in radius
// and 2 tall), for mesh colliders made from an entity's renderer.
#include "platform/core/Math.h"
#include "platform/graphics/MeshRenderer.h"

#include <cstdint>
#include <vector>

namespace tf {

struct TriangleMesh {
    std::vector<vec3> vertices;
    std::vector<uint32_t> indices; // three per triangle
};

TriangleMesh primitiveTriangles(PrimitiveShape shape);

} // namespace tf
