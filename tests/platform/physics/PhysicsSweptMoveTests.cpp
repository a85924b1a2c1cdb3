// Bodies moved by code between steps: a continuous body sweeps the way and stops at, and
// reports, the first thing on it; a jump through the Rigidbody and a discrete body do not.
#include "PhysicsSceneFixture.h"

namespace tf::physcomp {
namespace {

struct MoveCase {
    const char* name;
    CollisionDetection mode;
    bool jump; // through Rigidbody::setPosition rather than the entity's transform
    bool reported;
};

class PhysicsSweptMove : public PhysicsScene, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(PhysicsSweptMove, ReportsTheWallOnlyForMovesOfContinuousBodies) {
    const MoveCase& c = GetParam();
    Entity* wall = entityAt("Wall", vec3(0, 5, 10));
    wall->addComponent<BoxCollider>()->setSize(vec3(10, 10, 0.2f));
    Entity* shot = ball("Shot", vec3(0, 5, 0));
    rb(shot).setUseGravity(false);
    rb(shot).setConstraints(BodyConstraints::FreezeAll);
    rb(shot).setCollisionDetection(c.mode);
    frames(1);
    if (c.jump)
        rb(shot).setPosition(vec3(0, 5, 20));
    else
        shot->transform().setPosition(vec3(0, 5, 20));
    frames(2);
    const auto& contacts = log(shot).contacts;
    ASSERT_EQ(contacts.size(), c.reported ? 1u : 0u);
    if (!c.reported) {
        EXPECT_FLOAT_EQ(shot->transform().position().z, 20.f);
        return;
    }
    EXPECT_EQ(contacts[0].otherEntity, wall->id());
    // Stopped against the wall's near face, the normal pointing back at it.
    EXPECT_NEAR(shot->transform().position().z, 9.9f - 0.5f, 0.05f);
    EXPECT_LT(contacts[0].contacts.at(0).normal.z, -0.9f);
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsComponentMoves, PhysicsSweptMove,
    ::testing::Values(MoveCase{"ContinuousMove", CollisionDetection::Continuous, false, true},
                      MoveCase{"ContinuousJump", CollisionDetection::Continuous, true, false},
                      MoveCase{"DiscreteMove", CollisionDetection::Discrete, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsScene, ASweptBodyGoesThroughWhatItAlreadyTouchesToTheNextThing) {
    for (float z : {10.f, 14.f}) {
        Entity* wall = entityAt("Wall", vec3(0, 5, z));
        wall->addComponent<BoxCollider>()->setSize(vec3(10, 10, 0.2f));
    }
    Entity* shot = ball("Shot", vec3(0, 5, 0));
    rb(shot).setUseGravity(false);
    rb(shot).setConstraints(BodyConstraints::FreezeAll);
    rb(shot).setCollisionDetection(CollisionDetection::Continuous);
    frames(1);
    // 3, 6, 9, stopped at the first wall, through it to 12.4, stopped at the second.
    for (int i = 0; i < 6; ++i) {
        shot->transform().translate(vec3(0, 0, 3));
        frames(1);
    }
    ASSERT_EQ(log(shot).contacts.size(), 2u);
    EXPECT_NEAR(shot->transform().position().z, 13.9f - 0.5f, 0.05f);
}

} // namespace
} // namespace tf::physcomp
