#include "platform/physics/CapsuleBoxContact.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <cmath>
#include <new>

namespace tf {

namespace {

/// Where the capsule's nearest point to the box lies when that point faces one flat face.
struct FaceContact {
    btVector3 normal;     // the face's outward normal, in the world
    btVector3 onFace[2];  // the points of the face under the capsule's nearer end (and under
                          // its other end when it lies along the face), in the world
    btScalar gap[2] = {0, 0}; // between the two surfaces; negative when they overlap
    int count = 0;
};

// Ends of a capsule this close to level with each other hold it on a face at both ends (the
// general test, finding the whole length equally near, picks any point along it).
constexpr btScalar kLevel = btScalar(1e-3);

/// The capsule's contact with the box when both ends of its core segment stand over the flat
/// part of one face and outside the box's core: then the nearest points of the two shapes lie
/// straight across that face, under the nearer end, as the general test finds them too.
bool faceContact(const btCapsuleShape& capsule, const btTransform& capsulePose, const btBoxShape& box,
                 const btTransform& boxPose, FaceContact& out) {
    const int up = capsule.getUpAxis();
    const btScalar radius = capsule.getRadius();
    btVector3 half(0, 0, 0);
    half[up] = capsule.getHalfHeight();
    const btTransform toBox = boxPose.inverseTimes(capsulePose);
    const btVector3 a = toBox(half), b = toBox(-half);
    const btVector3 outer = box.getHalfExtentsWithMargin();
    const btVector3 core = box.getHalfExtentsWithoutMargin();
    // The face the segment stands furthest out from: the one its nearer end is over.
    int axis = 0;
    btScalar best = -BT_LARGE_FLOAT;
    for (int k = 0; k < 3; ++k) {
        const btScalar out0 = std::abs(a[k]) - core[k], out1 = std::abs(b[k]) - core[k];
        const btScalar least = out0 < out1 ? out0 : out1;
        if (least > best) best = least, axis = k;
    }
    const btScalar side = a[axis] >= 0 ? 1 : -1;
    if (side * b[axis] <= core[axis] || side * a[axis] <= core[axis]) return false;
    for (int k = 0; k < 3; ++k) {
        if (k == axis) continue;
        if (std::abs(a[k]) > core[k] || std::abs(b[k]) > core[k]) return false;
    }
    const bool aLower = side * a[axis] <= side * b[axis];
    const btVector3* ends[2] = {aLower ? &a : &b, aLower ? &b : &a};
    btVector3 n(0, 0, 0);
    n[axis] = side;
    out.normal = boxPose.getBasis() * n;
    out.count = 0;
    for (const btVector3* end : ends) {
        btVector3 onFace = *end;
        onFace[axis] = side * outer[axis];
        const btScalar gap = side * (*end)[axis] - outer[axis] - radius;
        if (out.count == 1 && gap > out.gap[0] + kLevel) break;
        out.onFace[out.count] = boxPose(onFace);
        out.gap[out.count++] = gap;
    }
    return true;
}

class CapsuleBoxAlgorithm : public btCollisionAlgorithm {
public:
    CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, btCollisionAlgorithmCreateFunc* general)
        : btCollisionAlgorithm(ci), manifold_(ci.m_manifold), general_(general) {}

    ~CapsuleBoxAlgorithm() override {
        if (fallback_) {
            fallback_->~btCollisionAlgorithm();
            m_dispatcher->freeCollisionAlgorithm(fallback_);
        }
        if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override {
        if (!manifold_) {
            manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
            ownManifold_ = true;
        }
        result->setPersistentManifold(manifold_);
        const bool capsuleFirst = body0->getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
        const btCollisionObjectWrapper* cw = capsuleFirst ? body0 : body1;
        const btCollisionObjectWrapper* bw = capsuleFirst ? body1 : body0;
        const auto* capsule = static_cast<const btCapsuleShape*>(cw->getCollisionShape());
        const auto* box = static_cast<const btBoxShape*>(bw->getCollisionShape());
        FaceContact c;
        if (faceContact(*capsule, cw->getWorldTransform(), *box, bw->getWorldTransform(), c)) {
            const btScalar reach = manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
            for (int i = 0; i < c.count; ++i) {
                if (c.gap[i] >= reach) continue;
                // The result takes the normal on the second body and the point on its surface.
                if (capsuleFirst)
                    result->addContactPoint(c.normal, c.onFace[i], c.gap[i]);
                else
                    result->addContactPoint(-c.normal, c.onFace[i] + c.normal * c.gap[i], c.gap[i]);
            }
        } else {
            general(body0, body1)->processCollision(body0, body1, info, result);
        }
        if (ownManifold_) result->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return btScalar(1.); // the world sweeps moving bodies itself
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
    }

private:
    /// The library's test for the pair, made the first time it is needed, on our manifold.
    btCollisionAlgorithm* general(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1) {
        if (!fallback_) {
            btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
            ci.m_manifold = manifold_;
            fallback_ = general_->CreateCollisionAlgorithm(ci, body0, body1);
        }
        return fallback_;
    }

    btPersistentManifold* manifold_;
    bool ownManifold_ = false;
    btCollisionAlgorithmCreateFunc* general_;
    btCollisionAlgorithm* fallback_ = nullptr;
};

// The dispatcher's pool holds algorithms up to the size of the library's own.
static_assert(sizeof(CapsuleBoxAlgorithm) <= sizeof(btConvexConvexAlgorithm));

} // namespace

btCollisionAlgorithm* CapsuleBoxCreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                     const btCollisionObjectWrapper*,
                                                                     const btCollisionObjectWrapper*) {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
    return new (mem) CapsuleBoxAlgorithm(ci, general_);
}

void useCapsuleBoxContacts(btCollisionDispatcher& dispatcher, CapsuleBoxCreateFunc& made) {
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &made);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &made);
}

} // namespace tf
