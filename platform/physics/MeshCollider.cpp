/*
 * Supplies the triangles of a mesh collider, from its own lists or from the entity's MeshRenderer,
 * with offset and scale baked into the vertices. Since they are baked, a change of scale, centre
 * or triangles alters the shape parameters, and PhysicsSystem answers that by calling reshape(),
 * which builds anew.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PrimitiveMeshes.h"

namespace tf {

TF_COMPONENT(MeshCollider, Collider) {
    MeshCollider::describe(t);
}

void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
    t.field("vertices", &MeshCollider::vertices_).field("indices", &MeshCollider::indices_);
}

void MeshCollider::setMesh(std::vector<vec3> vertices, std::vector<int> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // The parameters carry no triangles, so without this count a new mesh of the same scale and
    // centre would look unchanged.
    ++revision_;
    shapeChanged();
}

ColliderShapeParams MeshCollider::shapeParams(const vec3& scale) const {
    ColliderShapeParams p;
    p.type = ColliderShape::Mesh;
    p.size = scale;
    p.centre = center_;
    p.revision = revision_;
    return p;
}

// An empty id means failure, and the caller marks the collider as failed.
ColliderId MeshCollider::create(PhysicsWorld& world, const ColliderDesc& desc, const ColliderShapeParams& p) {
    TriangleMesh mesh;
    if (!vertices_.empty()) {
        mesh.vertices = vertices_;
        for (int i : indices_) {
            if (i < 0 || size_t(i) >= vertices_.size()) {
                log::error("mesh collider of ", entity().path(), ": index ", i, " is outside its ",
                           vertices_.size(), " vertices; left out");
                return {};
            }
            mesh.indices.push_back(uint32_t(i));
        }
        // Vertices without indices fail here too; they do not fall back to the MeshRenderer. Seven
        // indices are refused, not cut to six.
        if (mesh.indices.empty() || mesh.indices.size() % 3 != 0) {
            log::error("mesh collider of ", entity().path(), ": ", mesh.indices.size(),
                       " indices do not make whole triangles; left out");
            return {};
        }
    } else if (auto* r = entity().getComponent<MeshRenderer>()) {
        mesh = primitiveTriangles(r->mesh);
    } else {
        log::error("mesh collider of ", entity().path(), ": no vertices and no MeshRenderer; left out");
        return {};
    }
    // The offset is added before scaling, so it is in the entity's own units: vertex 1, centre 2
    // and scale 3 give 9.
    for (vec3& v : mesh.vertices)
        v = (v + p.centre) * p.size;
    return world.addMesh(desc, mesh.vertices, mesh.indices);
}

ColliderId MeshCollider::reshape(PhysicsWorld& world, ColliderId id, const ColliderDesc& desc,
                                 const ColliderShapeParams& p) {
    // Triangle meshes are baked once: a new shape is a new collider.
    world.destroyCollider(id);
    // The old collider is already gone, so if this fails nothing is left and the caller must take
    // the empty id as its handle.
    return create(world, desc, p);
}

} // namespace tf
