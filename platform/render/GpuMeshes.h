#pragma once
// Private to platform/render: the meshes on the GPU, one vertex array each, sharing one
// streamed buffer of per-instance model matrices, and the instanced draw of a batch list.
#include "platform/render/DrawBatcher.h"
#include "platform/render/GlProgram.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshLibrary.h"

#include "platform/render/GlApi.h"

#include <set>
#include <vector>

namespace tf {

/// Colours are picked in sRGB; the shaders light them in linear space.
inline glm::vec3 toLinear(const glm::vec3& c) {
    return glm::pow(glm::clamp(c, 0.0f, 1.0f), glm::vec3(2.2f));
}

class GpuMeshes {
  public:
    GpuMeshes() = default;
    ~GpuMeshes();
    GpuMeshes(const GpuMeshes&) = delete;
    GpuMeshes& operator=(const GpuMeshes&) = delete;

    /// Uploads the meshes added to the library since the last call.
    void upload(const MeshLibrary& library);
    /// Replaces the instance buffer's contents (matrices ordered batch by batch).
    void uploadInstances(const std::vector<glm::mat4>& matrices);
    /// Warns once per unknown mesh id that the batcher met.
    void warnInvalid(const DrawBatcher& batcher);
    /// Draws every batch with the bound program, setting each batch's material on `program`
    /// when `materials` is given. Returns the draw calls made.
    int draw(const std::vector<DrawBatch>& batches, const MaterialLibrary* materials, GlProgram* program);

  private:
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    void pointInstances(std::size_t firstInstance) const;

    std::vector<Mesh> meshes_; // by mesh id - 1
    GLuint instances_ = 0;
    std::size_t instanceBytes_ = 0;
    std::set<MeshId> warnedMeshes_;
    std::set<MaterialId> warnedMaterials_;
};

} // namespace tf
