/*
 * Builds the primitive meshes and keeps every mesh under a numeric id. Round shapes are described
 * as a profile that lathe sweeps around the Y axis, while the box and plane are laid out directly.
 * Each primitive method derives a name from its arguments, returns the mesh already stored under
 * it if there is one, and otherwise builds, optionally flattens and adds it. add fills in missing
 * bounds and appends, so an id is always the vector index plus one.
 */
#include "platform/render/MeshLibrary.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace tf {
namespace {

constexpr float kPi = 3.14159265358979f;

// One point of a profile swept around the Y axis: radius, height and the profile normal
// (radial, vertical). Two points at the same place with different normals make a hard edge.
struct ProfilePoint {
    float r, y, nr, ny;
};

// Builds a surface of revolution from a profile running top to bottom.
MeshData lathe(const std::vector<ProfilePoint>& profile, int segments) {
    MeshData m;
    // Fewer than three segments would enclose no volume.
    segments = std::max(segments, 3);
    const int rows = static_cast<int>(profile.size());
    // One column more than there are segments: the last repeats the first. The modulo gives it
    // exactly the same angle, so the seam closes without a rounding gap.
    for (int i = 0; i <= segments; ++i) {
        float a = 2.0f * kPi * static_cast<float>(i % segments) / static_cast<float>(segments);
        float c = std::cos(a), s = std::sin(a);
        for (const ProfilePoint& p : profile) {
            glm::vec3 n(p.nr * c, p.ny, p.nr * s);
            float len = glm::length(n);
            // A zero normal can't be normalised, so it falls back to straight up.
            m.vertices.push_back({{p.r * c, p.y, p.r * s}, len > 0.0f ? n / len : glm::vec3(0, 1, 0)});
        }
    }
    // Vertices are stored column by column, so a column's start is seg * rows.
    auto at = [rows](int seg, int row) { return static_cast<std::uint32_t>(seg * rows + row); };
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j + 1 < rows; ++j) {
            const ProfilePoint& top = profile[j];
            const ProfilePoint& low = profile[j + 1];
            if (top.r == low.r && top.y == low.y) continue; // a hard edge, no area
            std::uint32_t a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            // Where a row sits on the axis its vertices coincide, so one triangle of the quad has
            // no area and is left out. A 14-segment cylinder thus gets one triangle per segment
            // for each cap and two for the side: 14 * 4 = 56.
            if (top.r > 0.0f) m.indices.insert(m.indices.end(), {a, d, c});
            if (low.r > 0.0f) m.indices.insert(m.indices.end(), {a, c, b});
        }
    return m;
}

MeshData buildBox() {
    MeshData m;
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // Two axes spanning the face, ordered so that u x v points along n.
        glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, n.y) : glm::vec3(-n.z, 0, n.x);
        u = glm::normalize(u);
        // As u is a unit vector at right angles to n, u x (n x u) gives n back, which makes the
        // corner order below counter-clockwise from outside.
        glm::vec3 v = glm::cross(n, u);
        // Taken before the corners are pushed, so it is the index of this face's first corner.
        // Faces share no vertices, because each needs its own normal.
        auto base = static_cast<std::uint32_t>(m.vertices.size());
        glm::vec3 centre = n * 0.5f;
        m.vertices.push_back({centre - u * 0.5f - v * 0.5f, n});
        m.vertices.push_back({centre + u * 0.5f - v * 0.5f, n});
        m.vertices.push_back({centre + u * 0.5f + v * 0.5f, n});
        m.vertices.push_back({centre - u * 0.5f + v * 0.5f, n});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

MeshData buildSphere(int segments, int rings) {
    rings = std::max(rings, 2);
    std::vector<ProfilePoint> profile;
    for (int j = 0; j <= rings; ++j) {
        float t = kPi * static_cast<float>(j) / static_cast<float>(rings);
        // sin of the float pi is not exactly 0, so the bottom pole is set by hand; lathe compares
        // the radius with 0 to leave out the empty triangles there.
        float s = j == rings ? 0.0f : std::sin(t);
        profile.push_back({0.5f * s, 0.5f * std::cos(t), s, std::cos(t)});
    }
    return lathe(profile, segments);
}

MeshData buildCapsule(float radius, float height, int segments) {
    radius = std::max(radius, 1e-3f);
    // Half the length of the straight part. Radius 0.5 and height 2 give 0.5, with tips at y 1 and
    // -1. A height below twice the radius gives 0, so the result is a sphere of that radius and
    // taller than asked.
    float half = std::max(height * 0.5f - radius, 0.0f);
    int capRings = std::max(2, segments / 4);
    std::vector<ProfilePoint> profile;
    for (int j = 0; j <= capRings; ++j) {
        float t = 0.5f * kPi * static_cast<float>(j) / static_cast<float>(capRings);
        profile.push_back({radius * std::sin(t), half + radius * std::cos(t), std::sin(t), std::cos(t)});
    }
    // Starts at the equator again, now at -half. lathe joins the two equator rows, and that strip
    // is the straight side.
    for (int j = 0; j <= capRings; ++j) {
        float t = 0.5f * kPi + 0.5f * kPi * static_cast<float>(j) / static_cast<float>(capRings);
        float s = j == capRings ? 0.0f : std::sin(t);
        profile.push_back({radius * s, -half + radius * std::cos(t), s, std::cos(t)});
    }
    return lathe(profile, segments);
}

// The rim points appear twice, once with the cap's normal and once with the side's, so smooth
// shading doesn't round the edge.
MeshData buildCylinder(int segments) {
    return lathe({{0.0f, 0.5f, 0, 1},
                  {0.5f, 0.5f, 0, 1},
                  {0.5f, 0.5f, 1, 0},
                  {0.5f, -0.5f, 1, 0},
                  {0.5f, -0.5f, 0, -1},
                  {0.0f, -0.5f, 0, -1}},
                 segments);
}

MeshData buildCone(int segments) {
    // The side normal leans up by the slope: the side rises 1 over a run of 0.5.
    return lathe(
        {{0.0f, 0.5f, 1.0f, 0.5f}, {0.5f, -0.5f, 1.0f, 0.5f}, {0.5f, -0.5f, 0, -1}, {0.0f, -0.5f, 0, -1}},
        segments);
}

MeshData buildPlane(int divisions) {
    // The upper limit gives 257 * 257 = 66049 vertices, more than 16-bit indices can address;
    // indices here are 32-bit.
    divisions = std::clamp(divisions, 1, 256);
    MeshData m;
    const int n = divisions + 1;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            m.vertices.push_back(
                {{static_cast<float>(x) / divisions - 0.5f, 0.0f, static_cast<float>(z) / divisions - 0.5f},
                 {0, 1, 0}});
    for (int z = 0; z < divisions; ++z)
        for (int x = 0; x < divisions; ++x) {
            auto a = static_cast<std::uint32_t>(z * n + x);
            // Here b is the neighbour along +X and c the one along +Z. Going a, c, d turns from +Z
            // towards +X, which is counter-clockwise seen from +Y.
            std::uint32_t b = a + 1, c = a + n, d = a + n + 1;
            m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
        }
    return m;
}

// Default stream formatting writes 14.0f as "14", which gives names like "sphere:14:9:flat". The
// arguments go in as passed, before the builders clamp them.
std::string key(const char* shape, std::initializer_list<float> args, bool flat) {
    std::string k = shape;
    for (float a : args) {
        std::ostringstream out;
        out << a;
        k += ":" + out.str();
    }
    return k + (flat ? ":flat" : ":smooth");
}

} // namespace

// The centre is the middle of the bounding box and the radius reaches the farthest vertex, so the
// sphere encloses everything but need not be the smallest. For the unit cube the radius is the
// square root of 0.75, about 0.866.
void MeshData::computeBounds() {
    if (vertices.empty()) {
        boundsCenter = glm::vec3(0.0f);
        boundsRadius = 0.0f;
        return;
    }
    glm::vec3 lo = vertices[0].position, hi = lo;
    for (const MeshVertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    boundsCenter = (lo + hi) * 0.5f;
    // Compares squared distances, so that one square root at the end is enough.
    float r2 = 0.0f;
    for (const MeshVertex& v : vertices) {
        glm::vec3 d = v.position - boundsCenter;
        r2 = std::max(r2, glm::dot(d, d));
    }
    boundsRadius = std::sqrt(r2);
}

// Works into new arrays because the loop still reads the old ones. Bounds are left alone, so a
// mesh that already had them keeps the old sphere.
void MeshData::makeFlat() {
    std::vector<MeshVertex> flat;
    std::vector<std::uint32_t> idx;
    flat.reserve(indices.size());
    idx.reserve(indices.size());
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        // Triangles with an index past the vertices are dropped, as is an incomplete triple at the
        // end.
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() ||
            indices[i + 2] >= vertices.size())
            continue;
        glm::vec3 a = vertices[indices[i]].position, b = vertices[indices[i + 1]].position,
                  c = vertices[indices[i + 2]].position;
        // Counter-clockwise corners make this cross product point outwards.
        glm::vec3 n = glm::cross(b - a, c - a);
        float len = glm::length(n);
        if (len < 1e-9f) continue; // degenerate: draws nothing anyway
        n /= len;
        for (const glm::vec3& p : {a, b, c}) {
            idx.push_back(static_cast<std::uint32_t>(flat.size()));
            flat.push_back({p, n});
        }
    }
    vertices = std::move(flat);
    indices = std::move(idx);
}

MeshId MeshLibrary::box() {
    if (MeshId id = find("box")) return id;
    return add("box", buildBox());
}

MeshId MeshLibrary::sphere(int segments, int rings, bool flat) {
    std::string name = key("sphere", {float(segments), float(rings)}, flat);
    if (MeshId id = find(name)) return id;
    MeshData m = buildSphere(segments, rings);
    // Flattening comes before add, so the bounds are computed from the final vertices.
    if (flat) m.makeFlat();
    return add(name, std::move(m));
}

MeshId MeshLibrary::capsule(float radius, float height, int segments, bool flat) {
    std::string name = key("capsule", {radius, height, float(segments)}, flat);
    if (MeshId id = find(name)) return id;
    MeshData m = buildCapsule(radius, height, segments);
    if (flat) m.makeFlat();
    return add(name, std::move(m));
}

MeshId MeshLibrary::cylinder(int segments, bool flat) {
    std::string name = key("cylinder", {float(segments)}, flat);
    if (MeshId id = find(name)) return id;
    MeshData m = buildCylinder(segments);
    if (flat) m.makeFlat();
    return add(name, std::move(m));
}

MeshId MeshLibrary::cone(int segments, bool flat) {
    std::string name = key("cone", {float(segments)}, flat);
    if (MeshId id = find(name)) return id;
    MeshData m = buildCone(segments);
    if (flat) m.makeFlat();
    return add(name, std::move(m));
}

MeshId MeshLibrary::plane(int divisions) {
    // Every vertex already has the same normal, so the plane is named flat without a call to
    // makeFlat.
    std::string name = key("plane", {float(divisions)}, true);
    if (MeshId id = find(name)) return id;
    return add(name, buildPlane(divisions));
}

MeshId MeshLibrary::add(const std::string& name, MeshData data) {
    if (!name.empty()) {
        if (MeshId existing = find(name)) {
            log::warning("mesh '", name, "' is already defined; keeping the first one");
            return existing;
        }
    }
    // A positive radius supplied by the caller is trusted as it is; otherwise the bounds are
    // computed here.
    if (data.boundsRadius <= 0.0f) data.computeBounds();
    meshes_.push_back(std::move(data));
    // Taken after the push, so the first mesh gets id 1. GpuMeshes::upload relies on ids following
    // this order without gaps.
    auto id = static_cast<MeshId>(meshes_.size());
    if (!name.empty()) byName_[name] = id;
    return id;
}

MeshId MeshLibrary::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? kNoMesh : it->second;
}

// The pointer may be invalidated by a later add, which can move the vector's storage.
const MeshData* MeshLibrary::get(MeshId id) const {
    if (id == kNoMesh || id > meshes_.size()) return nullptr;
    return &meshes_[id - 1];
}

} // namespace tf
