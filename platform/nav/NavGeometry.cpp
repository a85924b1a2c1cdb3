#include "platform/nav/NavGeometry.h"

#include "platform/core/Log.h"

#include <cmath>
#include <limits>

namespace tf {

namespace {

bool finite(const vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// One face as two triangles around `centre`, spanned by the half axes u and v. The voxeliser
// treats a triangle as facing cross(b - a, c - a), so corners go -u-v, -u+v, +u+v, +u-v to
// face along cross(v, u).
void face(std::vector<vec3>& verts, std::vector<uint32_t>& idx, const vec3& centre, const vec3& u,
          const vec3& v) {
    auto base = uint32_t(verts.size());
    verts.push_back(centre - u - v);
    verts.push_back(centre - u + v);
    verts.push_back(centre + u + v);
    verts.push_back(centre + u - v);
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        idx.push_back(base + i);
}

} // namespace

bool NavGeometry::add(std::span<const vec3> vertices, std::span<const uint32_t> indices,
                      const mat4& toWorld) {
    if (indices.size() % 3 != 0) {
        log::warning("NavGeometry: skipped a source whose index count ", indices.size(),
                     " is not a multiple of 3");
        return false;
    }
    if (vertices_.size() + vertices.size() > size_t(std::numeric_limits<int32_t>::max())) {
        log::warning("NavGeometry: skipped a source of ", vertices.size(), " vertices (too many in total)");
        return false;
    }
    for (uint32_t i : indices) {
        if (i >= vertices.size()) {
            log::warning("NavGeometry: skipped a source with index ", i, " past its ", vertices.size(),
                         " vertices");
            return false;
        }
    }
    // No exact reserve: one per source would regrow the whole soup every time.
    auto start = vertices_.size();
    for (const vec3& v : vertices) {
        vec3 w = vec3(toWorld * vec4(v, 1.f));
        if (!finite(w)) {
            vertices_.resize(start);
            log::warning("NavGeometry: skipped a source with a vertex that is not finite");
            return false;
        }
        vertices_.push_back(w);
    }
    // A mirroring transform turns faces inside out; swap the winding back so up stays up.
    bool mirrored = glm::determinant(glm::mat3(toWorld)) < 0.f;
    auto offset = int32_t(start);
    for (size_t t = 0; t < indices.size(); t += 3) {
        indices_.push_back(offset + int32_t(indices[t]));
        indices_.push_back(offset + int32_t(indices[t + (mirrored ? 2 : 1)]));
        indices_.push_back(offset + int32_t(indices[t + (mirrored ? 1 : 2)]));
    }
    return true;
}

void NavGeometry::addBox(const mat4& toWorld, const vec3& centre, const vec3& size) {
    vec3 h = size * 0.5f;
    vec3 x(h.x, 0, 0), y(0, h.y, 0), z(0, 0, h.z);
    std::vector<vec3> verts;
    std::vector<uint32_t> idx;
    face(verts, idx, centre + y, x, z);
    face(verts, idx, centre - y, z, x);
    face(verts, idx, centre + x, z, y);
    face(verts, idx, centre - x, y, z);
    face(verts, idx, centre + z, y, x);
    face(verts, idx, centre - z, x, y);
    add(verts, idx, toWorld);
}

void NavGeometry::addPlane(const mat4& toWorld, const vec2& size) {
    std::vector<vec3> verts;
    std::vector<uint32_t> idx;
    face(verts, idx, vec3(0), vec3(size.x * 0.5f, 0, 0), vec3(0, 0, size.y * 0.5f));
    add(verts, idx, toWorld);
}

void NavGeometry::clear() {
    vertices_.clear();
    indices_.clear();
}

} // namespace tf
