/*
 * Builds Bullet shapes from collider records and answers two questions itself: whether a sphere
 * touches a shape, and where a segment first enters one. queryShapeOf packs a record into the
 * small form that both tests read. Each test works in the shape's own axes, round its origin. The
 * packed form carries no centre, so shapeWorld has to include the offset that centreOffset gives,
 * and it must hold no scale because lengths are compared unchanged.
 */
#include "platform/physics/ColliderShapes.h"

#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace tf {

namespace {

// Bullet keeps a margin inside box shapes; a thin box needs a thinner one.
constexpr float kBoxMargin = 0.04f;

// Distance between the cap centres, which is what Bullet's capsules take as their height. Height 2
// with radius 0.5 leaves 1; height 0.8 would give -0.2 and is held at 0, a sphere.
float cylinderPart(const ColliderRec& c) {
    return std::max(0.f, c.height - 2.f * c.radius);
}

btVector3 axisVector(Axis a) {
    return a == Axis::X ? btVector3(1, 0, 0) : a == Axis::Y ? btVector3(0, 1, 0) : btVector3(0, 0, 1);
}

btVector3 closestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
    btVector3 ab = b - a;
    float len2 = ab.length2();
    // A segment of no length (a capsule that is all caps) yields a instead of dividing by zero.
    float t = len2 > 0 ? std::clamp((p - a).dot(ab) / len2, 0.f, 1.f) : 0.f;
    return a + ab * t;
}

/// Closest point of triangle abc to p (Ericson, Real-Time Collision Detection 5.1.5).
btVector3 closestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    btVector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    btVector3 bp = p - b;
    float d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    // vc, vb and va weigh corners c, b and a; one that is not positive puts p beyond the opposite
    // edge. With a (0,0,0), b (1,0,0), c (0,1,0) and p (0.5,-1,0), d1 is 0.5, d3 is -0.5 and vc is
    // -1, so the answer lies 0.5 / (0.5 + 0.5) = half way along ab.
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

// Set centre, in the mesh's own axes, and radius2, the squared radius, before the walk. Bullet
// goes on handing over triangles after a hit, so the flag spares them the distance test.
struct TriangleProbe : btTriangleCallback {
    btVector3 centre;
    float radius2 = 0;
    bool hit = false;
    void processTriangle(btVector3* t, int, int) override {
        if (!hit && (closestOnTriangle(centre, t[0], t[1], t[2]) - centre).length2() <= radius2) hit = true;
    }
};

} // namespace

std::unique_ptr<btCollisionShape> makeConvexShape(const ColliderRec& c) {
    switch (c.type) {
    case ColliderShape::Box: {
        btVector3 half = toBt(c.size * 0.5f);
        auto box = std::make_unique<btBoxShape>(half);
        // A plate 0.1 thick has a half side of 0.05 and gets a margin of 0.01; from a thickness of
        // 0.4 up the usual 0.04 applies.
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
    if (c.type == ColliderShape::Mesh) return btTransform::getIdentity();
    return btTransform(btQuaternion::getIdentity(), toBt(c.centre));
}

// Radius of the largest ball that fits inside at the centre; 0 for a mesh, which is only a
// surface.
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

// What extent holds depends on the type: half sizes for a box, otherwise the radius in x and half
// the core segment in y. The mesh pointer is borrowed, so the result must not outlive the record's
// shape.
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
    // Turning a sphere changes nothing, so comparing centres saves the inverse transform.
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
        // A centre inside the box clamps to itself, giving distance 0 and so a touch.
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
        // The box round the sphere only narrows the candidates; the probe decides exactly. A
        // sphere wholly inside a closed mesh, reaching no triangle, does not touch it.
        mesh->processAllTriangles(&probe, local - r, local + r);
        return probe.hit;
    }
    }
    return false;
}

namespace {

/// First entry of o + t d (t in [0, limit)) into the sphere of radius r round c, the start
/// being outside it.
bool sphereEntry(const btVector3& o, const btVector3& d, const btVector3& c, float r, float limit, float& t) {
    // Solves |m + t d| = r for the smaller root. From (-3,0,0) along (4,0,0) into a unit sphere at
    // the origin, a is 16, b is -12 and k is 8, so t is (12 - 4) / 16 = 0.5, a fraction of d and
    // not a distance.
    const btVector3 m = o - c;
    const float a = d.length2(), b = m.dot(d), k = m.length2() - r * r;
    if (a <= 0.f || b >= 0.f) return false; // moving away (or not at all)
    const float disc = b * b - a * k;
    if (disc < 0.f) return false;
    const float enter = (-b - std::sqrt(disc)) / a;
    if (enter < 0.f || enter >= limit) return false;
    t = enter;
    return true;
}

} // namespace

// fraction is the share of the way from `from` to `to`, accepted in [0, limit). A start inside the
// shape is no entry, a mesh reports none, and the outputs are written only on a hit.
bool segmentEnters(const QueryShape& s, const btTransform& shapeWorld, const btVector3& from, const btVector3& to,
                   float limit, float& fraction, btVector3& normal) {
    const btVector3 o = shapeWorld.invXform(from);
    const btVector3 d = shapeWorld.getBasis().transpose() * (to - from);
    switch (s.type) {
    case ColliderShape::Box: {
        const btVector3& h = s.extent;
        // Also turns away a start on a face, which the slab test below could report as an entry at
        // 0.
        if (std::abs(o.x()) <= h.x() && std::abs(o.y()) <= h.y() && std::abs(o.z()) <= h.z()) return false;
        float enter = -1e30f, leave = 1e30f;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(d[i]) < 1e-12f) {
                if (std::abs(o[i]) > h[i]) return false;
                continue;
            }
            float t0 = (-h[i] - o[i]) / d[i], t1 = (h[i] - o[i]) / d[i];
            if (t0 > t1) std::swap(t0, t1);
            // The segment is inside once it has entered every slab, so the latest entry sets both
            // the time and the face whose normal is returned.
            if (t0 > enter) enter = t0, axis = i;
            leave = std::min(leave, t1);
        }
        if (axis < 0 || enter > leave || enter < 0.f || enter >= limit) return false;
        btVector3 n(0, 0, 0);
        n[axis] = d[axis] > 0.f ? -1.f : 1.f;
        fraction = enter;
        normal = shapeWorld.getBasis() * n;
        return true;
    }
    case ColliderShape::Sphere: {
        float t = 0;
        if (!sphereEntry(o, d, btVector3(0, 0, 0), s.extent.x(), limit, t)) return false;
        fraction = t;
        normal = shapeWorld.getBasis() * (o + d * t).normalized();
        return true;
    }
    case ColliderShape::Capsule: {
        const float r = s.extent.x(), half = s.extent.y();
        const btVector3 axis = axisVector(s.axis);
        const btVector3 tip = axis * half;
        if ((closestOnSegment(o, -tip, tip) - o).length2() <= r * r) return false;
        // The first entry into the union of the side and the two end spheres.
        float best = limit;
        bool hit = false;
        // Dropping the part along the axis reduces the endless cylinder to a circle. Motion
        // parallel to the axis leaves a at 0, and then only the end spheres can be hit.
        const btVector3 op = o - axis * o.dot(axis), dp = d - axis * d.dot(axis);
        const float a = dp.length2(), b = op.dot(dp), k = op.length2() - r * r;
        if (a > 0.f && b < 0.f && b * b - a * k >= 0.f) {
            const float t = (-b - std::sqrt(b * b - a * k)) / a;
            const float along = (o + d * t).dot(axis);
            // Past the ends of the core segment the cylinder is not part of the capsule; the
            // spheres answer there.
            if (t >= 0.f && t < best && std::abs(along) <= half) best = t, hit = true;
        }
        float t = 0;
        // Passing best as the limit lets a sphere replace an earlier find only when it is entered
        // sooner.
        if (sphereEntry(o, d, tip, r, best, t)) best = t, hit = true;
        if (sphereEntry(o, d, -tip, r, best, t)) best = t, hit = true;
        if (!hit) return false;
        const btVector3 p = o + d * best;
        fraction = best;
        normal = shapeWorld.getBasis() * (p - closestOnSegment(p, -tip, tip)).normalized();
        return true;
    }
    case ColliderShape::Mesh:
        break;
    }
    return false;
}

} // namespace tf
