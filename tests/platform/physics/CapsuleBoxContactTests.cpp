// Capsule-box contacts worked out directly must agree with the library's general convex test:
// the same pair, posed alike in two collision worlds (one with the library's algorithms, one
// with ours), gives the same nearest points, normal and gap.
#include "platform/physics/CapsuleBoxContact.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace tf {
namespace {

struct Contact {
    bool found = false;
    btVector3 normalOnB, onA, onB; // of the deepest point
    float gap = 0;
    std::vector<btVector3> allOnB; // every point's, on the second body added
};

float distanceToSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
    const btVector3 ab = b - a;
    const float t = ab.length2() > 0 ? btClamped((p - a).dot(ab) / ab.length2(), 0.f, 1.f) : 0.f;
    return p.distance(a + ab * t);
}

/// One collision world holding a capsule and a box; `ours` swaps in the capsule-box contacts.
class PairWorld {
public:
    explicit PairWorld(bool ours)
        : dispatcher_(&config_), made_(config_.getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE)),
          world_(&dispatcher_, &broadphase_, &config_) {
        if (ours) useCapsuleBoxContacts(dispatcher_, made_);
    }
    ~PairWorld() {
        for (auto& o : objects_) world_.removeCollisionObject(o.get());
    }

    void add(btCollisionShape& shape, const btTransform& pose) {
        objects_.push_back(std::make_unique<btCollisionObject>());
        objects_.back()->setCollisionShape(&shape);
        objects_.back()->setWorldTransform(pose);
        world_.addCollisionObject(objects_.back().get());
    }

    /// The deepest point of the pair after one pass of contact finding.
    Contact contact() {
        world_.performDiscreteCollisionDetection();
        Contact c;
        for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                // Named by the objects as they were added, whatever order the manifold keeps.
                const bool inOrder = m->getBody0() == objects_[0].get();
                const btVector3 onB = inOrder ? p.getPositionWorldOnB() : p.getPositionWorldOnA();
                c.allOnB.push_back(onB);
                if (c.found && p.getDistance() >= c.gap) continue;
                c.found = true;
                c.normalOnB = inOrder ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
                c.onA = inOrder ? p.getPositionWorldOnA() : p.getPositionWorldOnB();
                c.onB = onB;
                c.gap = p.getDistance();
            }
        }
        return c;
    }

private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    CapsuleBoxCreateFunc made_;
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

btTransform pose(btVector3 at, btVector3 axis = {0, 1, 0}, float degrees = 0) {
    return btTransform(btQuaternion(axis, degrees * SIMD_PI / 180.f), at);
}

TEST(CapsuleBoxContact, AgreesWithTheGeneralTestOverFacesEdgesAndApart) {
    struct Case {
        std::string what;
        btTransform capsule, box;
        btVector3 half{50, 0.1f, 50};
        bool capsuleFirst = true;
        bool touches = true;
        bool along = false; // lying along the face: touching at both ends
    } cases[] = {
        {"standing just above a floor", pose({1, 0.1f + 1.3f + 0.01f, 2}), pose({0, 0, 0})},
        {"standing sunk into a floor", pose({1, 0.1f + 1.3f - 0.03f, 2}), pose({0, 0, 0})},
        {"the box first", pose({-3, 0.1f + 1.3f - 0.02f, 4}), pose({0, 0, 0}), {50, 0.1f, 50}, false},
        {"leaning over a turned, tilted floor", pose({2, 1.5f, -1}, {1, 0, 1}, 30),
         pose({0, 0, 0}, btVector3(1, 0, 0.3f).normalized(), 10)},
        {"nearly lying on a floor", pose({0, 0.1f + 0.55f + 0.1302f + 0.005f, 0}, {1, 0, 0}, 80), pose({0, 0, 0})},
        {"against a wall's side", pose({0.5f + 0.55f + 0.01f, 0, 0}), pose({0, 0, 0}), {0.5f, 5, 5}, true, true, true},
        {"lying on a floor, box first", pose({0, 0.1f + 0.55f - 0.01f, 0}, {1, 0, 0}, 90), pose({0, 0, 0}),
         {50, 0.1f, 50}, false, true, true},
        {"under a ceiling", pose({0, -0.1f - 1.3f + 0.02f, 0}), pose({0, 0, 0})},
        {"over a crate's edge", pose({1.1f, 1 + 1.3f - 0.02f, 0}), pose({0, 0, 0}), {1, 1, 1}},
        {"over a crate's corner, box first", pose({1.15f, 1 + 1.2f, 1.15f}, {1, 0, 0}, 20), pose({0, 0, 0}),
         {1, 1, 1}, false},
        {"well clear of a floor", pose({0, 0.1f + 1.3f + 0.5f, 0}), pose({0, 0, 0}), {50, 0.1f, 50}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        btCapsuleShape capsule(0.55f, 1.5f);
        btBoxShape box(c.half);
        box.setMargin(0.04f);
        Contact got[2];
        for (int ours = 0; ours < 2; ++ours) {
            PairWorld w(ours == 1);
            if (c.capsuleFirst) {
                w.add(capsule, c.capsule);
                w.add(box, c.box);
            } else {
                w.add(box, c.box);
                w.add(capsule, c.capsule);
            }
            got[ours] = w.contact();
        }
        const Contact& general = got[0];
        const Contact& direct = got[1];
        ASSERT_EQ(direct.found, c.touches);
        ASSERT_EQ(general.found, c.touches);
        if (!c.touches) continue;
        EXPECT_NEAR(direct.gap, general.gap, 2e-3f);
        EXPECT_LT(direct.normalOnB.distance(general.normalOnB), 2e-3f);
        if (c.along) {
            // The general test touches somewhere along the capsule; ours at both of its ends.
            ASSERT_EQ(direct.allOnB.size(), 2u);
            EXPECT_LT(distanceToSegment(general.onB, direct.allOnB[0], direct.allOnB[1]), 5e-3f);
            continue;
        }
        EXPECT_EQ(direct.allOnB.size(), 1u);
        EXPECT_LT(direct.onA.distance(general.onA), 5e-3f);
        EXPECT_LT(direct.onB.distance(general.onB), 5e-3f);
    }
}

} // namespace
} // namespace tf
