// The character body on real physics: walking, the jump that carries into flight, flight's
// climb, landing, exhaustion and toggle rules, stamina and locks.
#include "CharacterFixture.h"

#include <cmath>

namespace tf::chartest {
namespace {

using Walking = CharacterScene;
using Flight = CharacterScene;

// Leaves out y, so climbing or falling does not count as speed over the ground.
float horizontalSpeed(const vec3& v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

TEST_F(Walking, MovesAlongTheReferenceHeadingAndTurnsToFaceIt) {
    // A yaw of 90 degrees turns the stick's forward direction from +z to +x, so the speed must
    // show up in x and hardly at all in z.
    body->control().move = {0, 1};
    body->control().referenceYaw = 90; // "ahead" is world +x
    frames(50);
    vec3 v = rb->velocity();
    EXPECT_NEAR(v.x, body->runSpeed, 0.3f);
    EXPECT_NEAR(v.z, 0, 0.05f);
    EXPECT_TRUE(body->isGrounded);
    EXPECT_NEAR(robot->transform().forward().x, 1, 0.02f);
    EXPECT_NEAR(height(), 0, 0.05f);

    // Half input walks; sprinting runs faster and costs stamina.
    body->control().move = {0, 0.5f};
    // One second for the speed to settle at the walking pace; the sprint below gets the same.
    frames(50);
    EXPECT_NEAR(horizontalSpeed(rb->velocity()), body->walkSpeed, 0.2f);
    body->control().move = {0, 1};
    body->control().sprint = true;
    frames(50);
    EXPECT_NEAR(horizontalSpeed(rb->velocity()), body->sprintSpeed, 0.3f);
    // One second of sprinting has to cost more than 15 points.
    EXPECT_LT(body->currentStamina, body->maxStamina - 15);
}

// Follows stamina from nearly empty through exhaustion, the recovery delay and the refill, and
// counts the end callback throughout to show that it comes once.
TEST_F(Walking, SprintRunsOutOfStaminaOnceAndRecoversAfterTheDelay) {
    int ended = 0;
    body->onStaminaEnd([&] { ++ended; });
    body->currentStamina = 2;
    body->control().move = {0, 1};
    body->control().sprint = true;
    // Stops at the first callback, or after 60 frames (1.2 s) if none comes.
    for (int i = 0; i < 60 && ended == 0; ++i)
        frames(1);
    EXPECT_EQ(ended, 1);
    // The sprint button is still held here; exhaustion alone has to end the sprint.
    frames(1);
    EXPECT_FALSE(body->isSprinting);
    body->control().sprint = false;
    body->control().move = {0, 0};
    frames(int(body->staminaRecoveryDelay / kDt) - 5); // the delay has not run out yet
    EXPECT_EQ(ended, 1);
    EXPECT_FLOAT_EQ(body->currentStamina, 0);
    // These 1.2 s cover the last few frames of the delay and leave enough time to regain more than
    // 10 points.
    frames(60);
    EXPECT_GT(body->currentStamina, 10);
}

// The jump is requested once, while input is locked. It must be thrown away rather than kept, or
// the robot would jump as soon as the lock is lifted.
TEST_F(Walking, LockedInputDropsPresses) {
    body->lockInput = true;
    body->control().jump = true;
    body->control().move = {0, 1};
    frames(30);
    EXPECT_FALSE(body->isJumping);
    EXPECT_NEAR(horizontalSpeed(rb->velocity()), 0, 0.05f);
    body->lockInput = false;
    frames(30);
    EXPECT_FALSE(body->isJumping) << "the press made while locked was acted on later";
}

TEST_F(Walking, ARestingBodyNoticesAtOnceWhenItsGroundMovesOrGoes) {
    // The body rests on a static crate; each change to it is seen in the next step.
    Entity* crate = world.createEntity("Crate");
    crate->setLayer(8);
    crate->transform().setPosition(vec3(10, 0.5f, 0));
    crate->addComponent<BoxCollider>()->setSize(vec3(2, 1, 2));
    // The crate is 1 m high with its centre at 0.5, so its top is at 1.0 and the feet are placed
    // right on it.
    rb->setPosition(vec3(10, 1.0f, 0));
    frames(30);
    ASSERT_TRUE(body->isGrounded);
    EXPECT_NEAR(height(), 1.0f, 0.03f);

    crate->transform().setPosition(vec3(10, 0.3f, 0)); // sunk by 0.2 m: too far below the feet
    frames(2); // the physics learns of the move in the first step, the probe in the next
    EXPECT_FALSE(body->isGrounded);
    // The crate's top is now at 0.3 + 0.5 = 0.8 while the feet are still close to 1.0.
    EXPECT_NEAR(body->groundDistance, 0.2f, 0.03f);
    frames(30);
    ASSERT_TRUE(body->isGrounded);
    EXPECT_NEAR(height(), 0.8f, 0.03f);

    world.destroy(crate);
    frames(2);
    EXPECT_FALSE(body->isGrounded);
    frames(60);
    EXPECT_TRUE(body->isGrounded);
    EXPECT_NEAR(height(), 0, 0.05f);
}

TEST_F(Flight, AJumpCarriesIntoHoveringFlight) {
    body->control().jump = true;
    frames(2); // read in one frame's input handling, acted on in the next physics step
    EXPECT_TRUE(body->isJumping);
    EXPECT_TRUE(anim->getBool("IsFlying")) << "the first grounded step already sets the flying animation";
    frames(40);
    EXPECT_FALSE(body->isJumping);
    EXPECT_TRUE(body->isFlying);
    EXPECT_FALSE(body->isGrounded);
    EXPECT_FALSE(rb->useGravity());
    // Taken once flight has begun; after three more seconds of hovering the robot may be at most
    // 0.1 m lower.
    float top = height();
    EXPECT_GT(top, 0.8f);
    frames(150);
    EXPECT_TRUE(body->isFlying);
    EXPECT_NEAR(rb->velocity().y, 0, 0.3f);
    EXPECT_GT(height(), top - 0.1f) << "a hovering robot does not sink";
}

TEST_F(Flight, ClimbSpeedLevelsNearTenAndReleasingStopsTheClimb) {
    body->control().fly = true;
    frames(2);
    ASSERT_TRUE(body->isFlying);
    EXPECT_FALSE(body->isGrounded) << "the flying capsule hangs clear of the ground";
    body->control().flyUp = true;
    // Four seconds of climbing let the speed level off before it is measured.
    frames(200);
    float climb = rb->velocity().y;
    EXPECT_GT(climb, 9.0f);
    EXPECT_LT(climb, 10.5f);
    body->control().flyUp = false;
    frames(100);
    // Two seconds after the release no more than 5% of the climb speed may be left, about 0.5 for
    // a climb of 10.
    EXPECT_NEAR(rb->velocity().y, 0, 0.05f * climb);
    EXPECT_TRUE(body->isFlying);
}

TEST_F(Flight, SteadyInputGlidesNearOneAndAQuarterFlightSpeed) {
    body->control().fly = true;
    body->control().flyUp = true;
    // Gains height for 0.6 s first, because touching the ground would end the flight.
    frames(30);
    body->control().flyUp = false;
    body->control().move = {0, 0.5f};
    frames(150);
    // Half input on top of the 1.25 factor comes to 0.625 times flyForward.
    EXPECT_NEAR(horizontalSpeed(rb->velocity()), 1.25f * body->flyForward * 0.5f, 0.4f);
}

TEST_F(Flight, TouchingTheGroundLandsAtOnceAndStandsTheBodyOnIt) {
    body->control().fly = true;
    body->control().flyUp = true;
    frames(30);
    body->control().flyUp = false;
    body->control().flyDown = true;
    int guard = 0;
    // The guard ends the loop after 299 frames, about 6 s, so a robot that does not land fails the
    // test instead of hanging it.
    while (body->isFlying && ++guard < 300)
        frames(1);
    ASSERT_FALSE(body->isFlying);
    EXPECT_TRUE(body->isGrounded);
    EXPECT_TRUE(rb->useGravity());
    EXPECT_FALSE(anim->getBool("IsFlying"));
    frames(1); // the capsule is restored by the next step
    auto* capsule = robot->getComponent<CapsuleCollider>();
    EXPECT_FLOAT_EQ(capsule->radius(), 0.4f);
    EXPECT_FLOAT_EQ(capsule->height(), 2.0f);
    body->control().flyDown = false;
    frames(50);
    EXPECT_NEAR(height(), 0, 0.05f) << "standing on the ground, not sunk into it or thrown up";
}

TEST_F(Flight, TheToggleInTheAirDropsTheRobot) {
    body->control().fly = true;
    body->control().flyUp = true;
    frames(25);
    body->control().flyUp = false;
    // With the 25 frames before, 1 s has passed since take-off and the 0.3 s blend is over, so
    // this toggle is tried outside any blend.
    frames(25); // past the animator's blend
    body->control().fly = true;
    frames(1);
    EXPECT_FALSE(body->isFlying);
    EXPECT_TRUE(rb->useGravity());
    frames(150);
    EXPECT_TRUE(body->isGrounded);
    EXPECT_NEAR(height(), 0, 0.05f);
}

TEST_F(Flight, ExhaustionEndsFlightOnlyWithAMovingCost) {
    int ended = 0;
    body->onStaminaEnd([&] { ++ended; });
    body->control().fly = true;
    body->control().flyUp = true;
    frames(30);
    body->control().flyUp = false;
    frames(1);
    // Stamina is emptied while the robot hovers. Two seconds at zero must not end the flight, but
    // the first movement does so within two frames and fires the callback once.
    body->currentStamina = 0;
    frames(100);
    EXPECT_TRUE(body->isFlying) << "hovering costs nothing by default";
    EXPECT_EQ(ended, 0);
    body->control().move = {0, 1};
    frames(2);
    EXPECT_FALSE(body->isFlying);
    EXPECT_EQ(ended, 1);
    frames(150);
    EXPECT_TRUE(body->isGrounded);
}

TEST_F(Flight, FlyingCostsStaminaAndHoldsBackRecovery) {
    body->control().fly = true;
    body->control().move = {0, 1};
    // One frame for the press to take effect and 50 frames, one second, of paying the moving cost.
    frames(51);
    EXPECT_NEAR(body->currentStamina, body->maxStamina - body->flyStaminaMove * 1.0f, 1.0f);
    // A delay started once at take-off would have run out by now. Reading 0.48 after a second
    // shows that flying keeps renewing it, less the one step counted down since.
    EXPECT_NEAR(body->currentStaminaRecoveryDelay, 0.5f - kDt, 1e-4f);
}

TEST_F(Flight, TheToggleIsIgnoredWhileTheAnimatorBlends) {
    body->control().fly = true;
    frames(3);
    ASSERT_TRUE(body->isFlying);
    body->control().fly = true; // off again: leaving flight is never blocked
    frames(1);
    ASSERT_FALSE(body->isFlying);
    ASSERT_TRUE(anim->isInTransition(0));
    body->control().fly = true;
    frames(1);
    EXPECT_FALSE(body->isFlying) << "started flight during the blend";
    // 0.8 s is longer than both 0.3 s blends together, so the next toggle is accepted.
    frames(40);
    body->control().fly = true;
    frames(1);
    EXPECT_TRUE(body->isFlying);
}

// Feeds a sequence of directions to a bare controller without a world. Up followed straight by
// down (1, then -1) ends at change -1 and still marked as changed, while a 0 clears both the
// direction and the mark.
TEST(FlyDirection, RecordsAChangeOnlyOnceUntilReleased) {
    struct Case {
        const char* name;
        std::vector<int> inputs;
        int change, last;
        bool changed;
    };
    const Case cases[] = {
        {"up from rest", {1}, 1, 0, true},
        {"held up", {1, 1, 1}, 1, 0, true},
        {"released", {1, 0}, 0, 0, false},
        {"up then straight to down", {1, -1}, -1, 0, true},
        {"up, release, down", {1, 0, -1}, -1, 0, true},
        {"down, release, down again", {-1, 0, -1}, -1, 0, true},
        {"a direction equal to the last recorded one is no change", {0}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new controller per case, since the method builds on what earlier calls recorded.
        ThirdPersonController body;
        for (int d : c.inputs)
            body.ChangeFlyDirection(d);
        EXPECT_EQ(body.flyUpDownChange, c.change);
        EXPECT_EQ(body.lastFlyUpDownChange, c.last);
        EXPECT_EQ(body.flyDirectionChanged, c.changed);
    }
}

} // namespace
} // namespace tf::chartest
