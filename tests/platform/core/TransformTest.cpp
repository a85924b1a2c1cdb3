// World poses through the hierarchy, reparenting, lookup by path and Euler angles.
#include "CoreTestSupport.h"

#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <glm/gtc/epsilon.hpp>

namespace tf::coretest {

namespace {

constexpr float kEps = 1e-4f;

::testing::AssertionResult near(const vec3& a, const vec3& b) {
    if (glm::all(glm::epsilonEqual(a, b, kEps))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

// Angles in degrees are equal modulo 360 (near a pitch of 90 the conversion loses digits).
::testing::AssertionResult sameAngles(const vec3& a, const vec3& b) {
    for (int i = 0; i < 3; ++i) {
        float d = std::fmod(std::abs(a[i] - b[i]), 360.0f);
        if (std::min(d, 360.0f - d) > 0.01f)
            return ::testing::AssertionFailure() << "angle " << i << ": " << a[i] << " vs " << b[i];
    }
    return ::testing::AssertionSuccess();
}

// Rotations are equal when their quaternions are equal up to sign.
::testing::AssertionResult sameRotation(const quat& a, const quat& b) {
    if (std::abs(glm::dot(glm::normalize(a), glm::normalize(b))) > 1 - 1e-5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ";
}

class Hierarchy : public CoreTest {
  protected:
    // A parent at (10, 0, 0), turned 90 degrees about y and scaled by 2.
    Entity* turnedParent(const char* name = "P") {
        Entity* p = world.createEntity(name);
        p->transform().setLocalPosition({10, 0, 0});
        p->transform().setLocalEulerAngles({0, 90, 0});
        p->transform().setLocalScale(vec3(2));
        return p;
    }
};

TEST_F(Hierarchy, WorldPoseGoesThroughARotatedScaledParentAndFollowsIt) {
    Entity* p = turnedParent();
    Entity* c = world.createEntity("C", p);
    c->transform().setLocalPosition({1, 0, 0});
    c->transform().setLocalEulerAngles({0, 90, 0});
    Entity* g = world.createEntity("G", c);
    g->transform().setLocalPosition({0, 0, 1});

    // +x turned 90 degrees about y points along -z; the parent's scale doubles the offset.
    EXPECT_TRUE(near(c->transform().position(), {10, 0, -2}));
    EXPECT_TRUE(sameRotation(c->transform().rotation(), quatFromEuler({0, 180, 0})));
    EXPECT_TRUE(near(c->transform().lossyScale(), vec3(2)));
    EXPECT_TRUE(near(c->transform().forward(), {0, 0, -1}));
    EXPECT_TRUE(near(g->transform().position(), {10, 0, -4}));
    EXPECT_TRUE(
        near(c->transform().inverseTransformPoint(c->transform().transformPoint({1, 2, 3})), {1, 2, 3}));

    // Cached poses below a moved parent follow it.
    uint64_t before = g->transform().version();
    p->transform().setPosition({0, 5, 0});
    EXPECT_TRUE(near(c->transform().position(), {0, 5, -2}));
    EXPECT_TRUE(near(g->transform().position(), {0, 5, -4}));
    EXPECT_GT(g->transform().version(), before);

    // Setting a world position under the parent lands there.
    g->transform().setPosition({1, 1, 1});
    EXPECT_TRUE(near(g->transform().position(), {1, 1, 1}));
}

TEST_F(Hierarchy, SetParentKeepsTheWorldPoseOrTheLocalOne) {
    struct Case {
        bool keepWorldPose;
        bool expectSameWorld;
    };
    for (Case k : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(k.keepWorldPose ? "keep world pose" : "keep local pose");
        World w;
        Entity* p = w.createEntity("P");
        p->transform().setLocalPosition({10, 0, 0});
        p->transform().setLocalEulerAngles({0, 90, 0});
        p->transform().setLocalScale(vec3(2));
        Entity* c = w.createEntity("C");
        c->transform().setLocalPosition({1, 2, 3});
        c->transform().setLocalEulerAngles({0, 0, 30});
        const vec3 pos = c->transform().position();
        const quat rot = c->transform().rotation();

        ASSERT_TRUE(c->transform().setParent(p, k.keepWorldPose));
        EXPECT_EQ(c->transform().parent(), p);
        EXPECT_EQ(p->transform().child(0), c);
        EXPECT_EQ(w.roots(), (std::vector<Entity*>{p}));
        if (k.expectSameWorld) {
            EXPECT_TRUE(near(c->transform().position(), pos));
            EXPECT_TRUE(sameRotation(c->transform().rotation(), rot));
            EXPECT_TRUE(near(c->transform().lossyScale(), vec3(1)));
        } else {
            EXPECT_TRUE(near(c->transform().localPosition(), pos));
            EXPECT_TRUE(near(c->transform().position(), p->transform().transformPoint(pos)));
            EXPECT_TRUE(near(c->transform().lossyScale(), vec3(2)));
        }

        // Back to a root: with the world pose kept it is where it was under the parent.
        vec3 under = c->transform().position();
        ASSERT_TRUE(c->transform().setParent(nullptr));
        EXPECT_TRUE(near(c->transform().position(), under));
        EXPECT_EQ(w.roots().size(), 2u);
    }
}

TEST_F(Hierarchy, HooksRunByReparentingSeeTheNewPose) {
    // A pooled entity under an inactive parent moves under an active one: its onEnable
    // must see where it now is, not a pose cached under the old parent.
    struct Case {
        bool keepWorldPose;
        bool poseReadBefore; // the world pose is cached under the old parent
    };
    for (Case k : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(::testing::Message()
                     << "keep world pose " << k.keepWorldPose << ", read before " << k.poseReadBefore);
        World w;
        Entity* pool = w.createEntity("Pool");
        pool->transform().setPosition({100, 0, 0});
        pool->setActive(false);
        Entity* c = w.createEntity("C", pool);
        c->transform().setLocalPosition({1, 0, 0});
        auto* probe = c->addComponent<PoseOnEnable>();
        if (k.poseReadBefore) {
            ASSERT_TRUE(near(c->transform().position(), {101, 0, 0}));
        }
        Entity* spawn = w.createEntity("Spawn");
        spawn->transform().setPosition({0, 10, 0});

        c->transform().setParent(spawn, k.keepWorldPose);
        EXPECT_TRUE(near(c->transform().position(), k.keepWorldPose ? vec3(101, 0, 0) : vec3(1, 10, 0)));
        EXPECT_TRUE(near(probe->seen, c->transform().position()));
    }
}

TEST_F(Hierarchy, ParentingUnderItselfOrADescendantIsRefused) {
    Entity* a = world.createEntity("A");
    Entity* b = world.createEntity("B", a);
    Entity* c = world.createEntity("C", b);
    for (Entity* target : {a, c}) {
        LogCapture log;
        EXPECT_FALSE(a->transform().setParent(target));
        EXPECT_TRUE(log.contains("cannot parent A"));
    }
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(c->transform().parent(), b);
    EXPECT_EQ(world.roots(), (std::vector<Entity*>{a}));
}

TEST_F(Hierarchy, FindsEntitiesByPath) {
    Entity* robot = world.createEntity("Robot");
    Entity* arm = world.createEntity("Arm", robot);
    Entity* hand = world.createEntity("Hand", arm);
    Entity* tpl = world.createHeldRoot("Robot", true);
    Entity* tplArm = world.createEntity("Arm", tpl);

    struct Case {
        const char* path;
        Entity* expected;
    };
    const Case viaWorld[] = {
        {"Robot", robot}, {"Robot/Arm", arm},           {"Robot/Arm/Hand", hand},
        {"#Robot", tpl},  {"#Robot/Arm", tplArm},       {"Robot/Leg", nullptr},
        {"Arm", nullptr}, {"#Robot/Arm/Hand", nullptr}, {"", nullptr},
    };
    for (auto& k : viaWorld)
        EXPECT_EQ(world.findByPath(k.path), k.expected) << k.path;

    EXPECT_EQ(robot->transform().find("Arm/Hand"), hand);
    EXPECT_EQ(arm->transform().find("Hand"), hand);
    EXPECT_EQ(robot->transform().find("Hand"), nullptr);
    EXPECT_EQ(hand->path(), "Robot/Arm/Hand");
    EXPECT_EQ(tplArm->path(), "#Robot/Arm");
}

TEST(EulerAngles, RoundTripAndAxisOrder) {
    // Angles within the range the conversion gives back (pitch within +-90).
    const vec3 angles[] = {{0, 0, 0},      {30, 45, 60},   {350, 10, 270},
                           {89, 200, 359}, {271, 180, 90}, {0, 359.5f, 0}};
    for (const vec3& a : angles) {
        SCOPED_TRACE(::testing::Message() << a.x << " " << a.y << " " << a.z);
        vec3 back = eulerFromQuat(quatFromEuler(a));
        EXPECT_TRUE(sameAngles(back, a));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }

    // Any rotation survives the trip, gimbal-locked ones included.
    Random rnd(7);
    for (int i = 0; i < 200; ++i) {
        quat q = glm::normalize(
            quat(rnd.range(-1.f, 1.f), rnd.range(-1.f, 1.f), rnd.range(-1.f, 1.f), rnd.range(-1.f, 1.f)));
        EXPECT_TRUE(sameRotation(quatFromEuler(eulerFromQuat(q)), q)) << i;
    }
    EXPECT_TRUE(
        sameRotation(quatFromEuler(eulerFromQuat(quatFromEuler({90, 30, 0}))), quatFromEuler({90, 30, 0})));

    // z applies first, then x, then y: a roll of +x to +y stays there under a yaw.
    EXPECT_TRUE(near(quatFromEuler({0, 90, 90}) * vec3(1, 0, 0), {0, 1, 0}));
    EXPECT_TRUE(near(quatFromEuler({0, 90, 0}) * vec3(0, 0, 1), {1, 0, 0}));
}

TEST_F(Hierarchy, LookAtTurnsForwardToTheTarget) {
    Entity* p = turnedParent();
    Entity* c = world.createEntity("C", p);
    c->transform().setLocalPosition({1, 0, 0});
    c->transform().lookAt({10, 3, 4});
    EXPECT_TRUE(near(c->transform().forward(), glm::normalize(vec3(10, 3, 4) - c->transform().position())));
}

} // namespace
} // namespace tf::coretest
