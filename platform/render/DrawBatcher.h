#pragma once
// Culls a frame's draw items for one view and groups the survivors into instanced batches,
// one per distinct (mesh, material) pair, so a pass costs one draw call per pair however
// many objects share it. Knows nothing of GL.
#include "platform/render/Frustum.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/RenderFrame.h"

#include <cstdint>
#include <vector>

namespace tf {

struct DrawBatch {
    float nearest = 0.0f; // distance of its nearest member (with Options::nearFirst)
    MeshId mesh = kNoMesh;
    MaterialId material = kNoMaterial; // kNoMaterial when batching ignores materials
    bool mirrored = false;             // negative-scale models wind the other way
    std::uint32_t first = 0;           // into matrices()
    std::uint32_t count = 0;
};

class DrawBatcher {
  public:
    struct Options {
        std::uint32_t layerMask = ~0u;
        bool byMaterial = true; // false for depth-only passes
        bool shadowCastersOnly = false;
        // A shadow pass's own culling (see ShadowCaster): items whose shadow cannot fall within
        // `reach` of the line through `through` along `along` (unit), and items smaller than
        // `smallest` across (a texel: their shadow would be lost in it), are left out.
        bool alongLight = false;
        glm::vec3 through{0.0f}, along{0.0f, -1.0f, 0.0f};
        float reach = 0.0f, smallest = 0.0f;
        // Nearest first (batches by their nearest member, each batch's members by distance
        // from `eye`), so that the depth test turns away what is hidden before it is shaded.
        bool nearFirst = false;
        glm::vec3 eye{0.0f};
    };

    /// Rebuilds the batches. Items with an unknown mesh are left out and counted in invalid().
    void build(const std::vector<DrawItem>& items, const Frustum& view, const MeshLibrary& meshes,
               const Options& options);

    /// An item that was kept: its index in the frame's items and its bounding sphere.
    struct Kept {
        std::uint64_t key;
        std::uint32_t item;
        glm::vec3 centre;
        float radius;
        float distance; // from Options::eye, with nearFirst
    };
    /// The kept items, batch by batch.
    const std::vector<Kept>& kept() const { return entries_; }

    const std::vector<DrawBatch>& batches() const { return batches_; }
    /// Model matrices ordered batch by batch.
    const std::vector<glm::mat4>& matrices() const { return matrices_; }
    int culled() const { return culled_; }
    int invalid() const { return invalid_; }
    /// The first unknown mesh id met, for the renderer's warning.
    MeshId firstInvalidMesh() const { return firstInvalid_; }

  private:
    std::vector<Kept> entries_;
    std::vector<DrawBatch> batches_;
    std::vector<glm::mat4> matrices_;
    int culled_ = 0;
    int invalid_ = 0;
    MeshId firstInvalid_ = kNoMesh;
};

} // namespace tf
