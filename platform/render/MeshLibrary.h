#pragma once
// Triangle meshes by id. The primitives are built in code at unit size around the origin
// (content scales them with the model matrix) and are flat shaded by default, which gives
// the game its clean low-poly look. Meshes are never changed once added.
#include "platform/render/RenderFrame.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tf {

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices; // triangles, counter-clockwise seen from outside
    glm::vec3 boundsCenter{0.0f};       // bounding sphere in mesh space
    float boundsRadius = 0.0f;

    /// Recomputes the bounding sphere from the vertices.
    void computeBounds();
    /// Gives every triangle its own three vertices with the face normal (faceted look).
    void makeFlat();
};

class MeshLibrary {
  public:
    MeshLibrary() = default;
    MeshLibrary(const MeshLibrary&) = delete;
    MeshLibrary& operator=(const MeshLibrary&) = delete;

    /// Unit cube from -0.5 to 0.5.
    MeshId box();
    /// Sphere of radius 0.5.
    MeshId sphere(int segments = 14, int rings = 9, bool flat = true);
    /// Upright capsule: `height` from tip to tip along Y, centred on the origin. The default
    /// is 1 wide and 2 tall.
    MeshId capsule(float radius = 0.5f, float height = 2.0f, int segments = 12, bool flat = true);
    /// Upright cylinder of radius 0.5 from y -0.5 to 0.5, with caps.
    MeshId cylinder(int segments = 14, bool flat = true);
    /// Upright cone: base of radius 0.5 at y -0.5, tip at y 0.5.
    MeshId cone(int segments = 14, bool flat = true);
    /// Square from -0.5 to 0.5 in X and Z, facing +Y, split into `divisions`² cells.
    MeshId plane(int divisions = 1);

    /// Adds a mesh (content-built models, merged shapes). An empty name is allowed; a name
    /// already in use logs a warning and returns the existing mesh.
    MeshId add(const std::string& name, MeshData data);
    /// kNoMesh when no mesh has the name. Primitives are named like "box" or "sphere:14:9:flat".
    MeshId find(const std::string& name) const;
    /// nullptr for an unknown id.
    const MeshData* get(MeshId id) const;
    /// Ids run from 1 to count().
    std::size_t count() const { return meshes_.size(); }

  private:
    std::vector<MeshData> meshes_;
    std::map<std::string, MeshId> byName_;
};

} // namespace tf
