// The primitives must wind outwards (the renderer culls back faces) and fit their bounds.
#include "platform/render/MeshLibrary.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

// Walks the triangles of generated meshes and checks their winding, normals, size and bounding
// sphere, then checks how the library hands out ids. Every primitive in the table is convex and
// centred on the origin, which lets one rule decide whether a face looks outwards: its normal must
// point the same way as its centroid. Flat and smooth variants go through the same loop. The
// second test covers reuse of ids, lookups that find nothing, and the plane, which is checked for
// facing up instead.
TEST(MeshLibrary, PrimitivesFaceOutwardsAndFitTheirBounds) {
    MeshLibrary lib;
    struct Case {
        const char* name;
        MeshId id;
        // For capsules the second argument is the whole height, caps included: a height of 1.6
        // gives 0.8 here.
        glm::vec3 halfExtent;
    } cases[] = {
        {"box", lib.box(), {0.5f, 0.5f, 0.5f}},
        {"sphere flat", lib.sphere(), {0.5f, 0.5f, 0.5f}},
        {"sphere smooth", lib.sphere(12, 8, false), {0.5f, 0.5f, 0.5f}},
        {"capsule", lib.capsule(0.3f, 1.6f), {0.3f, 0.8f, 0.3f}},
        {"capsule smooth", lib.capsule(0.25f, 1.0f, 10, false), {0.25f, 0.5f, 0.25f}},
        {"cylinder", lib.cylinder(), {0.5f, 0.5f, 0.5f}},
        {"cylinder smooth", lib.cylinder(9, false), {0.5f, 0.5f, 0.5f}},
        {"cone", lib.cone(), {0.5f, 0.5f, 0.5f}},
        {"cone smooth", lib.cone(9, false), {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData* m = lib.get(c.id);
        ASSERT_NE(m, nullptr);
        ASSERT_FALSE(m->indices.empty());
        ASSERT_EQ(m->indices.size() % 3, 0u);
        // Starts inside out, so the first triangle sets both corners.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (std::size_t i = 0; i < m->indices.size(); i += 3) {
            glm::vec3 a = m->vertices[m->indices[i]].position, b = m->vertices[m->indices[i + 1]].position,
                      d = m->vertices[m->indices[i + 2]].position;
            // The cross product follows counter-clockwise winding. It is not normalised because
            // just its sign matters, and a triangle with no area gives zero and fails the check
            // below.
            glm::vec3 face = glm::cross(b - a, d - a);
            glm::vec3 centroid = (a + b + d) / 3.0f;
            // Convex shapes around the origin: every face looks away from it.
            ASSERT_GT(glm::dot(face, centroid), 0.0f) << "triangle " << i / 3 << " faces inwards";
            // Smooth normals differ from the face normal, so they need only lie on its outer side.
            for (int k = 0; k < 3; ++k)
                ASSERT_GT(glm::dot(m->vertices[m->indices[i + k]].normal, face), 0.0f)
                    << "a normal of triangle " << i / 3 << " disagrees with its winding";
            lo = glm::min(lo, glm::min(a, glm::min(b, d)));
            hi = glm::max(hi, glm::max(a, glm::max(b, d)));
        }
        // Round shapes reach their extent at both ends in Y, and nearly so around.
        EXPECT_GT(hi.x, 0.95f * c.halfExtent.x);
        // Height must match exactly, whereas a ring of few sides may have no vertex right on the x
        // axis, hence the 95% above.
        EXPECT_NEAR(hi.y, c.halfExtent.y, 1e-4f);
        EXPECT_NEAR(lo.y, -c.halfExtent.y, 1e-4f);
        EXPECT_TRUE(glm::all(glm::lessThanEqual(hi, c.halfExtent + 1e-4f)));
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(lo, -c.halfExtent - 1e-4f)));
        // Goes over the vertices themselves, so one that no triangle uses is checked too.
        for (const MeshVertex& v : m->vertices)
            ASSERT_LE(glm::length(v.position - m->boundsCenter), m->boundsRadius + 1e-4f)
                << "outside the bounds";
    }
}

TEST(MeshLibrary, SameShapeGivesTheSameIdAndPlaneFacesUp) {
    MeshLibrary lib;
    EXPECT_EQ(lib.sphere(), lib.sphere());
    EXPECT_NE(lib.sphere(), lib.sphere(6, 4));
    // Must come before box() is called: find() looks a mesh up by name and does not build it.
    EXPECT_EQ(lib.find("box"), kNoMesh);
    MeshId box = lib.box();
    EXPECT_EQ(lib.find("box"), box);
    EXPECT_EQ(lib.get(kNoMesh), nullptr);
    EXPECT_EQ(lib.get(999), nullptr);

    const MeshData* plane = lib.get(lib.plane(4));
    // 4 x 4 cells of two triangles each, three indices per triangle: 96.
    ASSERT_EQ(plane->indices.size(), 4u * 4u * 6u);
    for (std::size_t i = 0; i < plane->indices.size(); i += 3) {
        glm::vec3 a = plane->vertices[plane->indices[i]].position,
                  b = plane->vertices[plane->indices[i + 1]].position,
                  c = plane->vertices[plane->indices[i + 2]].position;
        // The upward part of the face normal is tested, since a flat sheet has no inside to face
        // away from.
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
    }
}

} // namespace
} // namespace tf
