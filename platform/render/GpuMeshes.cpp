/*
 * Keeps GPU copies of the library's meshes and draws batches of them with instancing. upload()
 * makes the buffers and vertex array of each new mesh, uploadInstances() fills the shared matrix
 * buffer, and draw() points each batch at its run of matrices and issues one call for it. upload()
 * has to come first, as it creates the instance buffer that the other two bind. A batch's first
 * index counts matrices in the list last given to uploadInstances(), so the two must match.
 */
#include "platform/render/GpuMeshes.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cstddef>

namespace tf {

GpuMeshes::~GpuMeshes() {
    if (!glDeleteBuffers) return; // GL was never loaded: nothing was made
    for (Mesh& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    if (instances_) glDeleteBuffers(1, &instances_);
}

// Points the per-instance model matrix (attributes 2 to 5) at a run of the instance buffer.
void GpuMeshes::pointInstances(std::size_t firstInstance) const {
    // glVertexAttribPointer records the bound GL_ARRAY_BUFFER in the bound vertex array, so the
    // caller must have bound the mesh's array already.
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    for (GLuint col = 0; col < 4; ++col) {
        // A mat4 attribute takes four locations, one vec4 column each. Matrix 3, column 2 starts
        // at byte 3 * 64 + 2 * 16 = 224.
        std::size_t offset = firstInstance * sizeof(glm::mat4) + col * sizeof(glm::vec4);
        glVertexAttribPointer(2 + col, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<const void*>(offset));
    }
}

void GpuMeshes::upload(const MeshLibrary& library) {
    if (!instances_) glGenBuffers(1, &instances_);
    while (meshes_.size() < library.count()) {
        // Ids start at 1: with two meshes uploaded the next is id 3, stored at index 2. The loop
        // condition keeps the id within count().
        const MeshData& data = *library.get(static_cast<MeshId>(meshes_.size() + 1));
        Mesh m;
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        for (GLuint col = 0; col < 4; ++col) {
            glEnableVertexAttribArray(2 + col);
            // Divisor 1 advances the matrix once per instance instead of once per vertex.
            glVertexAttribDivisor(2 + col, 1);
        }
        pointInstances(0);
        // The index buffer binding is part of the vertex array, so the array is released before a
        // later bind could change it.
        glBindVertexArray(0);
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        meshes_.push_back(m);
    }
}

void GpuMeshes::uploadInstances(const std::vector<glm::mat4>& matrices) {
    std::size_t bytes = matrices.size() * sizeof(glm::mat4);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // Grows to one and a half times the need, at least 64 KiB, and never shrinks: 100 matrices
    // (6400 bytes) get 65536 bytes, 2000 (128000 bytes) get 192000.
    if (bytes > instanceBytes_) instanceBytes_ = std::max(bytes + bytes / 2, std::size_t(64) * 1024);
    // A fresh store each pass, so the driver need not wait for the previous pass's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBytes_), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), matrices.data());
}

void GpuMeshes::warnInvalid(const DrawBatcher& batcher) {
    // The && leaves the set untouched when nothing is invalid. The first invalid id is the key, so
    // a list that starts with the same bad id again stays quiet.
    if (batcher.invalid() && warnedMeshes_.insert(batcher.firstInvalidMesh()).second)
        log::warning("render: ", batcher.invalid(), " draw items name mesh ", batcher.firstInvalidMesh(),
                     " or another unknown mesh; they are not drawn");
}

int GpuMeshes::draw(const std::vector<DrawBatch>& batches, const MaterialLibrary* materials,
                    GlProgram* program) {
    // Static so that its address stays the same: batches with different unknown materials then
    // compare equal to lastMaterial and set no uniforms again.
    static const RenderMaterial fallback;
    int calls = 0;
    // Only what differs from the batch before is set again.
    const RenderMaterial* lastMaterial = nullptr;
    MeshId lastMesh = kNoMesh;
    bool lastMirrored = false;
    for (const DrawBatch& b : batches) {
        // Id 0 would wrap around in the index below, and an id past the end has not been uploaded.
        if (b.mesh == kNoMesh || b.mesh > meshes_.size()) continue;
        const Mesh& m = meshes_[b.mesh - 1];
        if (m.indexCount == 0) continue;
        if (materials && program) {
            const RenderMaterial* mat = materials->get(b.material);
            if (!mat) {
                if (warnedMaterials_.insert(b.material).second)
                    log::warning("render: unknown material ", b.material, "; drawing it plain grey");
                mat = &fallback;
            }
            if (mat != lastMaterial) {
                program->set("uAlbedo", toLinear(mat->albedo));
                program->set("uEmissive", toLinear(mat->emissive));
                program->set("uSpecular", mat->specular);
                // At least 1, because GLSL leaves pow(0, 0) undefined and the highlight's base can
                // be 0.
                program->set("uShininess", std::max(mat->shininess, 1.0f));
                program->set("uUnlit", mat->unlit ? 1 : 0);
                lastMaterial = mat;
            }
        }
        // A mirroring matrix reverses the triangles' winding, so the front face flips with it. The
        // first draw sets it whatever state GL was left in.
        if (calls == 0 || b.mirrored != lastMirrored) glFrontFace(b.mirrored ? GL_CW : GL_CCW);
        lastMirrored = b.mirrored;
        if (b.mesh != lastMesh) glBindVertexArray(m.vao);
        lastMesh = b.mesh;
        // Done for every batch, even with the mesh unchanged: the start offset lives in the
        // attribute pointers, as this draw call has no argument for a first instance.
        pointInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++calls;
    }
    // Back to GL's default winding, so a mirrored last batch does not affect later drawing.
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    return calls;
}

} // namespace tf
