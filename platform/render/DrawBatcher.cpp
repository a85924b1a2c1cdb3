/*
 * Turns a frame's draw items into instanced batches in two passes. The first drops items by layer,
 * shadow flag, unknown mesh and bounding sphere, and gives each survivor a sort key. After
 * sorting, the second walks the survivors, opening a batch wherever the key changes and appending
 * model matrices so that each batch owns one contiguous range. Results stay in the members until
 * the next build.
 */
#include "platform/render/DrawBatcher.h"

#include <algorithm>
#include <cmath>

namespace tf {
namespace {

// Compares squared column lengths so only one root is taken; a scale of (1, 3, 2) gives 3.
float maxScale(const glm::mat4& m) {
    float sx = glm::dot(glm::vec3(m[0]), glm::vec3(m[0]));
    float sy = glm::dot(glm::vec3(m[1]), glm::vec3(m[1]));
    float sz = glm::dot(glm::vec3(m[2]), glm::vec3(m[2]));
    return std::sqrt(std::max({sx, sy, sz}));
}

/// Whether a caster's shadow can fall in the shadow pass's region.
bool castsWithin(const glm::vec3& centre, float radius, const DrawBatcher::Options& o) {
    if (2.0f * radius < o.smallest) return false;
    const glm::vec3 off = centre - o.through;
    // Removing the part along the light leaves the offset from its axis, so distance up or down
    // the light never rejects a caster.
    const glm::vec3 across = off - o.along * glm::dot(off, o.along);
    const float reach = o.reach + radius;
    return glm::dot(across, across) <= reach * reach;
}

} // namespace

void DrawBatcher::build(const std::vector<DrawItem>& items, const Frustum& view, const MeshLibrary& meshes,
                        const Options& options) {
    entries_.clear();
    batches_.clear();
    matrices_.clear();
    culled_ = 0;
    invalid_ = 0;
    firstInvalid_ = kNoMesh;

    for (std::uint32_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if ((item.layers & options.layerMask) == 0) continue;
        if (options.shadowCastersOnly && !item.castsShadow) continue;
        const MeshData* mesh = meshes.get(item.mesh);
        if (!mesh) {
            if (invalid_++ == 0) firstInvalid_ = item.mesh;
            continue;
        }
        glm::vec3 centre = glm::vec3(item.model * glm::vec4(mesh->boundsCenter, 1.0f));
        const float radius = mesh->boundsRadius * maxScale(item.model);
        if (!view.intersectsSphere(centre, radius) || (options.alongLight && !castsWithin(centre, radius, options))) {
            ++culled_;
            continue;
        }
        bool mirrored = glm::determinant(glm::mat3(item.model)) < 0.0f;
        std::uint64_t material = options.byMaterial ? item.material : 0;
        // Mesh sits above material, and bit 0 splits mirrored items off, since one draw has one
        // winding: material 5, mirrored, gives low bits 11.
        std::uint64_t key = (std::uint64_t(item.mesh) << 33) | (material << 1) | (mirrored ? 1u : 0u);
        // Zero for all items without nearFirst, so equal keys tie and the stable sort keeps scene
        // order.
        const float distance = options.nearFirst ? glm::length(centre - options.eye) : 0.0f;
        entries_.push_back({key, i, centre, radius, distance});
    }
    // Stable, so items of one batch keep the scene's order (or nearest first).
    std::stable_sort(entries_.begin(), entries_.end(), [](const Kept& a, const Kept& b) {
        return a.key != b.key ? a.key < b.key : a.distance < b.distance;
    });

    matrices_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const DrawItem& item = items[entries_[i].item];
        if (i == 0 || entries_[i].key != entries_[i - 1].key) {
            DrawBatch b;
            b.mesh = item.mesh;
            b.material = options.byMaterial ? item.material : kNoMaterial;
            b.mirrored = (entries_[i].key & 1u) != 0;
            b.first = static_cast<std::uint32_t>(matrices_.size());
            // Members are sorted by distance within a key, so the first is the nearest.
            b.nearest = entries_[i].distance;
            batches_.push_back(b);
        }
        matrices_.push_back(item.model);
        ++batches_.back().count;
    }
    // Only the batches move; their first offsets still point at the right matrices.
    if (options.nearFirst)
        std::stable_sort(batches_.begin(), batches_.end(),
                         [](const DrawBatch& a, const DrawBatch& b) { return a.nearest < b.nearest; });
}

} // namespace tf
