#pragma once
// Private to platform/physics: Bullet shapes for colliders, their sizes for continuous
// collision detection, and the exact sphere and segment tests behind the queries.
#include "platform/physics/PhysicsTypes.h"

#include <LinearMath/btTransform.h>

#include <memory>

class btCollisionShape;

namespace tf {

struct ColliderRec;

/// What the exact overlap test needs of a shape, copied next to its collision object so a
/// query reads nothing else.
struct QueryShape {
    ColliderShape type = ColliderShape::Box;
    Axis axis = Axis::Y;
    btVector3 extent{0, 0, 0}; // box: half size; sphere and capsule: (radius, half segment, 0)
    const btCollisionShape* mesh = nullptr;
};

/// Builds the collider's Bullet shape from its box, sphere or capsule settings (meshes are
/// built when added). Sizes are already validated.
std::unique_ptr<btCollisionShape> makeConvexShape(const ColliderRec& c);
/// The shape's offset inside the collider's frame (its centre).
btTransform centreOffset(const ColliderRec& c);
/// Half the collider's thinnest extent: how far it may move in a step before it could
/// pass through something.
float innerRadius(const ColliderRec& c);
QueryShape queryShapeOf(const ColliderRec& c);
/// True when the shape, placed at `shapeWorld`, touches the sphere.
bool sphereTouches(const QueryShape& s, const btTransform& shapeWorld, const btVector3& centre, float radius);
/// Where the segment from `from` to `to` first enters a box, sphere or capsule placed at
/// `shapeWorld`: the fraction of the way and the outward normal there, when that fraction is
/// below `limit`. A segment that starts inside enters nothing (as the library's own ray test
/// judges it). Meshes are not answered here: false.
bool segmentEnters(const QueryShape& s, const btTransform& shapeWorld, const btVector3& from, const btVector3& to,
                   float limit, float& fraction, btVector3& normal);

} // namespace tf
