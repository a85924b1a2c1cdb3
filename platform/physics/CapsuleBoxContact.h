#pragma once
// Private to platform/physics: contacts between a capsule and a box worked out directly in
// the common case of a capsule over one face of the box (a walker on a floor), where the
// library's general convex test iterates towards the same answer. Any other case (a capsule
// over an edge or a corner, or sunk deeper than the two shapes' margins) goes to that general
// test, on the same contact manifold.
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

class btCollisionDispatcher;

namespace tf {

class CapsuleBoxCreateFunc : public btCollisionAlgorithmCreateFunc {
public:
    /// `general` makes the library's own algorithm for the pair (used where the shortcut does not hold).
    explicit CapsuleBoxCreateFunc(btCollisionAlgorithmCreateFunc* general) : general_(general) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;

private:
    btCollisionAlgorithmCreateFunc* general_;
};

/// Makes the dispatcher use `made` for capsule-box pairs, both ways round.
void useCapsuleBoxContacts(btCollisionDispatcher& dispatcher, CapsuleBoxCreateFunc& made);

} // namespace tf
