// Nothing traps the player on level 1: in a fight with its back to a building and an enemy
// in front, the camera keeps a clear line to the robot every frame while the view swings
// round; after a second of walking without look input it settles behind; movement held
// against a ledge it cannot climb frees itself within 3 s; a car driven into a wall at 30
// degrees slides along it; crowding enemies stop at striking distance and keep apart.
#include "platform/packages/character/ThirdPersonCamera.h"
#include "platform/packages/vehicle/CarUserControl.h"
#include "platform/packages/vehicle/RaycastCar.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "player/RobotPunch.h"
#include "LevelFixture.h"

namespace tf {
namespace {

class NeverTrapped : public testsupport::LevelFixture {
  protected:
    ThirdPersonCamera* cam = nullptr;
    void SetUp() override {
        ShippedContent::SetUp();
        ASSERT_NO_FATAL_FAILURE(startLevel());
        cam = world().findComponent<ThirdPersonCamera>();
        ASSERT_NE(cam, nullptr);
    }
    Entity* wall(vec3 centre, vec3 size, float yaw = 0) {
        Entity* w = world().createEntity("Test Wall");
        w->transform().setPositionAndRotation(centre, glm::angleAxis(glm::radians(yaw), vec3(0, 1, 0)));
        w->addComponent<BoxCollider>()->setSize(size);
        return w;
    }
};

TEST_F(NeverTrapped, InAFightBesideAWallTheCameraAlwaysSeesTheRobot) {
    // Building 5's west face is at x = 14; the robot stands with its back to it, an enemy in
    // front, and the player swings the view all the way round while punching.
    Entity* foe = enemy();
    calmEnemies(foe);
    place(*robot, vec3(13.0f, 0, 14), -90);
    place(*foe, vec3(11.0f, 0, 14), 90);
    cam->SnapBehind();
    const LayerMask blocks =
        Physics::layerMask(world(), {"Default", "Ground", "Obstacle", "EnemySoldier", "EnemyTank", "EnemyPlane"});
    int blocked = 0, worst = 0, frames = 0;
    host->input.setAxisFeed("Look X", 0.5f);
    body->control().fire = true;
    for (; frames < 60 * 6; ++frames) {
        frame();
        const vec3 eye = cam->transform().position();
        const vec3 chest = robot->transform().position() + vec3(0, 1.4f, 0);
        auto hit = Physics::raycast(world(), eye, chest - eye, glm::length(chest - eye), blocks, false);
        blocked = hit ? blocked + 1 : 0;
        worst = std::max(worst, blocked);
        auto toPivot = Physics::raycast(world(), eye, cam->pivot() - eye, glm::length(cam->pivot() - eye), blocks, false);
        ASSERT_FALSE(toPivot) << "frame " << frames << ": the view of the robot is blocked";
    }
    host->input.setAxisFeed("Look X", 0);
    EXPECT_LE(worst, 3) << "nothing stays between the camera and the robot for more than a moment";
    EXPECT_GT(cam->currentDistance(), 0.5f);
}

TEST_F(NeverTrapped, AfterASecondOfWalkingWithoutLookInputTheCameraSettlesBehind) {
    calmEnemies();
    place(*robot, vec3(0, 0, -12), 0);
    cam->SnapBehind();
    cam->yaw += 120; // the player had looked round
    body->control().referenceYaw = 0;
    body->control().move = vec2(0, 1);
    runFor(0.5f);
    EXPECT_GT(angleBetween(cam->yaw, headingOf(*robot)), 60) << "not yet: less than a second";
    runFor(2.0f);
    EXPECT_LT(angleBetween(cam->yaw, headingOf(*robot)), 15) << "behind the robot again";
}

TEST_F(NeverTrapped, MovementHeldAgainstALedgeItCannotClimbFreesItselfWithinThreeSeconds) {
    calmEnemies();
    const vec3 start(0, 0, -12);
    place(*robot, start, 0);
    wall(start + vec3(0, 0.3f, 1.4f), vec3(8, 0.6f, 1.0f));
    body->control().referenceYaw = 0;
    body->control().move = vec2(0, 1);
    runFor(1.0f);
    ASSERT_LT(robot->transform().position().z, start.z + 1.0f) << "held at the ledge";
    runFor(2.0f);
    EXPECT_GT(robot->transform().position().z, start.z + 1.6f) << "over the ledge within 3 s";
    EXPECT_GE(body->nudges, 1);
}

TEST_F(NeverTrapped, ACarDrivenIntoAWallAtThirtyDegreesSlidesAlongIt) {
    calmEnemies();
    tx->TransformCarButton();
    runFor(4.0f);
    Entity* car = tx->carBody();
    ASSERT_TRUE(car && car->activeInHierarchy());
    car->getComponent<CarUserControl>()->setEnabled(false);
    auto* rc = car->getComponent<RaycastCar>();
    const vec3 start(-40, 0.6f, -20);
    place(*car, start, 0);
    runFor(0.5f);
    // A long wall 12 m ahead whose length runs 30 degrees off the car's path.
    Entity* w = wall(start + vec3(0, 1.5f, 12), vec3(60, 3, 1), -60);
    const vec3 along = w->transform().right();
    rc->control.throttle = 1;
    runFor(3.5f); // the wall's end is farther; a building stands beyond it
    const vec3 moved = car->transform().position() - start;
    EXPECT_GT(std::abs(glm::dot(moved, along)), 12.0f) << "it kept going along the wall";
    EXPECT_GT(std::abs(rc->forwardSpeed()), 3.0f) << "still rolling, not pinned";
    // The wall's face is 6 m ahead of the start along its normal.
    EXPECT_LT(glm::dot(moved, w->transform().forward()), 6.0f) << "and never through it";
}

TEST_F(NeverTrapped, CrowdingEnemiesStopAtStrikingDistanceAndKeepApart) {
    // Both robots come for the player, who stands still; the fight at the robot stays at arm's
    // length.
    const vec3 at(0, 0, -12);
    place(*robot, at, 0);
    place(*enemy(0), at + vec3(1.0f, 0, 3.0f), 180);
    place(*enemy(1), at + vec3(-1.0f, 0, 3.2f), 180);
    float closest = 1e9f, apart = 1e9f;
    for (int i = 0; i < 60 * 5; ++i) {
        frame();
        if (i < 60) continue;
        for (size_t k = 0; k < 2; ++k) {
            vec3 d = enemy(k)->transform().position() - robot->transform().position();
            closest = std::min(closest, glm::length(vec2(d.x, d.z)));
        }
        vec3 d = enemy(0)->transform().position() - enemy(1)->transform().position();
        apart = std::min(apart, glm::length(vec2(d.x, d.z)));
    }
    EXPECT_GT(closest, 1.3f) << "they strike from their distance, not from inside the robot";
    EXPECT_GT(apart, 1.1f) << "and keep apart from each other";
    // Walking away from them works.
    body->control().referenceYaw = 180;
    body->control().move = vec2(0, 1);
    runFor(2.0f);
    EXPECT_LT(robot->transform().position().z, at.z - 4.0f);
}

} // namespace
} // namespace tf
