/*
 * Builds an indexed triangle list for a primitive, centred on the origin. The box and plane are
 * written out corner by corner; the round shapes are radius and height profiles spun about the y
 * axis by one shared routine. Sphere and capsule use the same profile builder, a sphere being a
 * capsule with no straight part. Each call returns a fresh mesh and no state is kept.
 */
#include "platform/physics/PrimitiveMeshes.h"

#include <cmath>

namespace tf {

namespace {

constexpr int kSegments = 16;
constexpr float kPi = 3.14159265358979f;

void quad(TriangleMesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

/// A surface of revolution about +y from a profile of (radius, height) points, top to bottom,
/// closed by a fan at each end whose profile radius is above zero.
TriangleMesh revolve(const std::vector<vec2>& profile) {
    TriangleMesh m;
    for (const vec2& p : profile)
        for (int s = 0; s < kSegments; ++s) {
            const float a = 2 * kPi * float(s) / kSegments;
            m.vertices.push_back({p.x * std::cos(a), p.y, p.x * std::sin(a)});
        }
    // The modulo joins the last segment to the first without duplicate seam vertices: at(1, 16) is
    // vertex 16, the same as at(1, 0).
    auto at = [](size_t ring, int s) { return uint32_t(ring * kSegments + size_t(s % kSegments)); };
    for (size_t r = 0; r + 1 < profile.size(); ++r)
        for (int s = 0; s < kSegments; ++s)
            quad(m, at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s));
    for (size_t end : {size_t(0), profile.size() - 1}) {
        // A pole or apex is already closed by its ring of coincident points. The test is <=
        // because the sine of float pi lands just below zero.
        if (profile[end].x <= 0) continue;
        const uint32_t centre = uint32_t(m.vertices.size());
        m.vertices.push_back({0, profile[end].y, 0});
        for (int s = 0; s < kSegments; ++s)
            m.indices.insert(m.indices.end(), {centre, at(end, s), at(end, s + 1)});
    }
    return m;
}

TriangleMesh box() {
    TriangleMesh m;
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    // Corners run counterclockwise seen from outside: here +y then +x, whose cross product is -z.
    quad(m, 0, 2, 3, 1); // -z
    quad(m, 4, 5, 7, 6); // +z
    quad(m, 0, 4, 6, 2); // -x
    quad(m, 1, 3, 7, 5); // +x
    quad(m, 0, 1, 5, 4); // -y
    quad(m, 2, 6, 7, 3); // +y
    return m;
}

TriangleMesh sphere(float radius, float halfSegment) {
    // Latitude rings from the top pole down; the capsule splits the sphere at its equator.
    std::vector<vec2> profile;
    const int rings = 8;
    for (int i = 0; i <= rings; ++i) {
        const float a = kPi * float(i) / rings;
        const float y = radius * std::cos(a);
        profile.push_back({radius * std::sin(a), y + (i <= rings / 2 ? halfSegment : -halfSegment)});
        // The equator (i = 4) was pushed at +halfSegment; repeating it at -halfSegment makes the
        // capsule's straight wall, giving 10 rings where the sphere has 9.
        if (i == rings / 2 && halfSegment > 0) profile.push_back({radius, -halfSegment});
    }
    return revolve(profile);
}

} // namespace

TriangleMesh primitiveTriangles(PrimitiveShape shape) {
    switch (shape) {
    case PrimitiveShape::Box:
        return box();
    case PrimitiveShape::Sphere:
        return sphere(0.5f, 0);
    case PrimitiveShape::Capsule:
        return sphere(0.5f, 0.5f);
    case PrimitiveShape::Cylinder:
        return revolve({{0.5f, 0.5f}, {0.5f, -0.5f}});
    case PrimitiveShape::Cone:
        return revolve({{0, 0.5f}, {0.5f, -0.5f}});
    case PrimitiveShape::Plane: {
        TriangleMesh m;
        m.vertices = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
        quad(m, 0, 3, 2, 1);
        return m;
    }
    }
    return {};
}

} // namespace tf
