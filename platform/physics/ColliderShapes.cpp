/*
 * Turns collider records into Bullet shapes for the simulation and into small query shapes for a
 * sphere overlap test done here without Bullet's collision pipeline. Boxes, spheres and capsules
 * are built from their sizes, with the centre supplied separately as a transform; a mesh brings
 * its own shape. The overlap test moves the sphere's centre into the shape's frame, finds the
 * closest point and compares squared distances.
 */
#include "platform/physics/ColliderShapes.h"

#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace tf {

namespace {

// Bullet keeps a margin inside box shapes; a thin box needs a thinner one.
constexpr float kBoxMargin = 0.04f;

// Bullet's capsules take the distance between the cap centres, not the full height: height 2 with
// radius 0.5 gives 1. A height below twice the radius gives 0, which is a sphere.
float cylinderPart(const ColliderRec& c) {
    return std::max(0.f, c.height - 2.f * c.radius);
}

btVector3 axisVector(Axis a) {
    return a == Axis::X ? btVector3(1, 0, 0) : a == Axis::Y ? btVector3(0, 1, 0) : btVector3(0, 0, 1);
}

btVector3 closestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
    btVector3 ab = b - a;
    float len2 = ab.length2();
    // A capsule with no cylinder part has both ends at one point; t is then 0, which avoids
    // dividing by zero.
    float t = len2 > 0 ? std::clamp((p - a).dot(ab) / len2, 0.f, 1.f) : 0.f;
    return a + ab * t;
}

/// Closest point of triangle abc to p (Ericson, Real-Time Collision Detection 5.1.5).
btVector3 closestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    btVector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = ab.dot(ap), d2 = ac.dot(ap);
    // The corner and edge tests come first and each returns early, so the last lines see only
    // points that project inside the face.
    if (d1 <= 0 && d2 <= 0) return a;
    btVector3 bp = p - b;
    float d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    // vc, vb and va are the unscaled weights of corners c, b and a. A weight of zero or less puts
    // the point on or beyond the edge opposite that corner, and the closest point is then sought
    // on that edge.
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    btVector3 cp = p - c;
    float d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float denom = 1.f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

struct TriangleProbe : btTriangleCallback {
    btVector3 centre;
    float radius2 = 0;
    bool hit = false;
    void processTriangle(btVector3* t, int, int) override {
        // The callback cannot stop Bullet's walk over the triangles, so after the first hit it
        // just skips the costly test.
        if (!hit && (closestOnTriangle(centre, t[0], t[1], t[2]) - centre).length2() <= radius2) hit = true;
    }
};

} // namespace

std::unique_ptr<btCollisionShape> makeConvexShape(const ColliderRec& c) {
    switch (c.type) {
    case ColliderShape::Box: {
        btVector3 half = toBt(c.size * 0.5f);
        auto box = std::make_unique<btBoxShape>(half);
        // Bullet takes the margin out of the half extents, so it must stay smaller than the
        // thinnest one. A box 0.1 thick has a half side of 0.05 and gets 0.01; from a half side of
        // 0.2 up the usual 0.04 applies.
        box->setMargin(std::min(kBoxMargin, 0.2f * half[half.minAxis()]));
        return box;
    }
    case ColliderShape::Sphere:
        return std::make_unique<btSphereShape>(c.radius);
    case ColliderShape::Capsule:
        if (c.axis == Axis::X) return std::make_unique<btCapsuleShapeX>(c.radius, cylinderPart(c));
        if (c.axis == Axis::Z) return std::make_unique<btCapsuleShapeZ>(c.radius, cylinderPart(c));
        return std::make_unique<btCapsuleShape>(c.radius, cylinderPart(c));
    case ColliderShape::Mesh:
        break;
    }
    return nullptr;
}

btTransform centreOffset(const ColliderRec& c) {
    // The centre field is not applied to meshes.
    if (c.type == ColliderShape::Mesh) return btTransform::getIdentity();
    return btTransform(btQuaternion::getIdentity(), toBt(c.centre));
}

// Radius of the largest sphere that fits inside the shape. A mesh is a surface with no inside, so
// it gives 0.
float innerRadius(const ColliderRec& c) {
    switch (c.type) {
    case ColliderShape::Box:
        return 0.5f * std::min({c.size.x, c.size.y, c.size.z});
    case ColliderShape::Sphere:
    case ColliderShape::Capsule:
        return c.radius;
    case ColliderShape::Mesh:
        break;
    }
    return 0.f;
}

// The extent depends on the type: half sides for a box; for a sphere or capsule, x is the radius
// and y half the cylinder part. The mesh pointer is borrowed, so the result must not outlive the
// record's shape.
QueryShape queryShapeOf(const ColliderRec& c) {
    QueryShape q;
    q.type = c.type;
    q.axis = c.axis;
    if (c.type == ColliderShape::Box) q.extent = toBt(c.size * 0.5f);
    if (c.type == ColliderShape::Sphere || c.type == ColliderShape::Capsule)
        q.extent = btVector3(c.radius, c.type == ColliderShape::Capsule ? 0.5f * cylinderPart(c) : 0.f, 0);
    if (c.type == ColliderShape::Mesh) q.mesh = c.shape.get();
    return q;
}

bool sphereTouches(const QueryShape& s, const btTransform& shapeWorld, const btVector3& centre,
                   float radius) {
    // A sphere looks the same from every direction, so it is settled in world space without the
    // inverse transform.
    if (s.type == ColliderShape::Sphere) {
        const float reach = radius + s.extent.x();
        return (shapeWorld.getOrigin() - centre).length2() <= reach * reach;
    }
    const btVector3 local = shapeWorld.invXform(centre);
    switch (s.type) {
    case ColliderShape::Sphere:
        break;
    case ColliderShape::Box: {
        const btVector3& half = s.extent;
        // Clamping gives the closest point of the box. A centre inside the box is its own closest
        // point, at distance 0, so it counts as touching.
        btVector3 q(std::clamp(local.x(), -half.x(), half.x()), std::clamp(local.y(), -half.y(), half.y()),
                    std::clamp(local.z(), -half.z(), half.z()));
        return (q - local).length2() <= radius * radius;
    }
    case ColliderShape::Capsule: {
        btVector3 tip = axisVector(s.axis) * s.extent.y();
        float reach = radius + s.extent.x();
        return (closestOnSegment(local, -tip, tip) - local).length2() <= reach * reach;
    }
    case ColliderShape::Mesh: {
        auto* mesh = static_cast<const btBvhTriangleMeshShape*>(s.mesh);
        TriangleProbe probe;
        probe.centre = local;
        probe.radius2 = radius * radius;
        btVector3 r(radius, radius, radius);
        // The box around the sphere limits the walk to nearby triangles. Only the surface counts:
        // a sphere wholly inside a closed mesh and clear of its triangles does not touch.
        mesh->processAllTriangles(&probe, local - r, local + r);
        return probe.hit;
    }
    }
    return false;
}

} // namespace tf
