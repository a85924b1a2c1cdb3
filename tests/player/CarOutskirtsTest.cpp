// The player's car keeps to the floors of the shipped districts, in the play area and over the
// outskirts round it: after a hard landing, at a ramp and where it takes over from a flying car
// low over the ground it ends up on its wheels, on top of the floor, and still steers.
#include "platform/core/World.h"
#include "platform/packages/character/ThirdPersonController.h"
#include "platform/packages/vehicle/RaycastCar.h"
#include "platform/physics/Rigidbody.h"
#include "player/TransformObject.h"
#include "support/ShippedContent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tf {
namespace {

class CarOnTheFloors : public testsupport::ShippedContent {
  protected:
    /// A place in a level, and the heading (degrees, 0: north, 90: east) to start it with.
    struct Spot {
        const char* what;
        int level;
        vec3 at;
        float yaw;
    };
    TransformObject* tx = nullptr;
    Entity* car = nullptr;

    void tap(Key k) {
        key(k, true);
        runFor(0.1f);
        key(k, false);
        runFor(0.05f);
    }
    /// The level after its briefing, in the car form, resting on its wheels.
    void toCar(int level) {
        host.reset();
        store->setInt("myRobot", 1);
        ASSERT_NO_FATAL_FAILURE(loadLevel(level));
        tx = host->world.findComponent<TransformObject>();
        ASSERT_NE(tx, nullptr);
        runFor(5.5f);
        tap(Key::Num1);
        runFor(4.6f);
        car = tx->carBody();
        ASSERT_TRUE(car && car->activeInHierarchy());
    }
    Rigidbody& body() { return *car->getComponent<Rigidbody>(); }
    /// Puts the car at `at`, heading `yawDeg` (0: north, 90: east), moving at `velocity`.
    void launch(vec3 at, float yawDeg, vec3 velocity) {
        body().setPosition(at);
        body().setRotation(glm::angleAxis(glm::radians(yawDeg), vec3(0, 1, 0)));
        body().setVelocity(velocity);
        body().setAngularVelocity(vec3(0));
    }
    int wheelsDown() const {
        int n = 0;
        for (int w = 0; w < 4; ++w) n += car->getComponent<RaycastCar>()->wheelTouching(w);
        return n;
    }
    float heading() const {
        const vec3 f = car->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    /// The car drives on with full throttle and full right lock for `seconds`: how far its
    /// heading turned, in degrees.
    float steerRight(float seconds) {
        const float from = heading();
        key(Key::W, true);
        key(Key::D, true);
        runFor(seconds);
        key(Key::W, false);
        key(Key::D, false);
        return std::remainder(heading() - from, 360.f);
    }
    /// On top of the floor with all four wheels on it and answering the steering.
    void expectDriving(const std::string& what) {
        EXPECT_GT(car->transform().position().y, 0.3f) << what << ": below the floor";
        EXPECT_EQ(wheelsDown(), 4) << what;
        EXPECT_GT(std::abs(steerRight(3)), 30.f) << what << ": no grip";
        EXPECT_GT(car->transform().position().y, 0.3f) << what << ": below the floor after steering";
    }
};

// A car coming down fast (as one dropped from a flying car high up) lands on whatever floor is
// under it instead of passing through it: the ground, or the outskirts' ring beyond it.
TEST_F(CarOnTheFloors, AHardLandingEndsOnTheWheels) {
    struct Case {
        const char* what;
        int level;
        vec3 at, velocity;
        float yaw;
    };
    const Case cases[] = {
        {"town ground, 32 m/s down", 3, {-20, 3, -60}, {0, -32, -5}, 180},
        {"town outskirts, 32 m/s down at top speed", 3, {200, 3, 30}, {26, -32, 0}, 90},
        {"town outskirts, 45 m/s down at top speed", 3, {200, 3, 30}, {26, -45, 0}, 90},
        {"pass outskirts, 45 m/s down", 10, {440, 3, 280}, {20, -45, 0}, 90},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(toCar(c.level));
        launch(c.at, c.yaw, c.velocity);
        runFor(2);
        expectDriving(c.what);
    }
}

// At the high end of a ramp the car meets a wall and stays on the ground; from the low end it
// takes off, clears the edge of the town's ground and lands on the outskirts able to steer.
TEST_F(CarOnTheFloors, RampsStopACarAtTheirHighEndAndLaunchItFromTheLowEnd) {
    struct Case {
        const char* what;
        vec3 at;
        float yaw;
    };
    const Case highEnds[] = {
        {"Ramp 1 from the east", {-40, 0.7f, -2}, -90},
        {"Ramp 2 from the north", {-16, 0.7f, -80}, 180},
        {"Ramp 3 from the south", {32, 0.7f, -120}, 0},
    };
    ASSERT_NO_FATAL_FAILURE(toCar(3));
    for (const Case& c : highEnds) {
        const float yaw = glm::radians(c.yaw);
        launch(c.at, c.yaw, 26.f * vec3(std::sin(yaw), 0, std::cos(yaw)));
        key(Key::W, true);
        runFor(3);
        key(Key::W, false);
        runFor(1);
        EXPECT_GT(car->transform().position().y, 0.3f) << c.what << ": pressed through the ground";
        EXPECT_EQ(wheelsDown(), 4) << c.what;
    }

    launch({32, 0.7f, -80}, 180, {0, 0, -26}); // Ramp 3 from its low end, south
    key(Key::W, true);
    float highest = 0;
    for (int i = 0; i < 100; ++i) {
        runFor(0.02f);
        highest = std::max(highest, car->transform().position().y);
    }
    runFor(1);
    key(Key::W, false);
    EXPECT_GT(highest, 2.f) << "took off";
    EXPECT_LT(car->transform().position().z, -131.f) << "landed beyond the ground's edge";
    expectDriving("landed on the outskirts");
}

// Driven at top speed with one side over Ramp 3, the car rolls onto its roof and lands on the
// outskirts beyond the ground. It scrapes to a stop there instead of gliding on to the edge of
// the world, and the player can leave it as the robot.
TEST_F(CarOnTheFloors, ACarRolledOverOffARampScrapesToAStop) {
    for (float x : {28.f, 36.f}) {
        SCOPED_TRACE(x);
        ASSERT_NO_FATAL_FAILURE(toCar(3));
        launch({x, 0.7f, -80}, 180, {0, 0, -26});
        key(Key::W, true);
        runFor(3);
        key(Key::W, false);
        runFor(4);
        const vec3 at = car->transform().position();
        ASSERT_LT((car->transform().rotation() * vec3(0, 1, 0)).y, 0.5f) << "rolled over";
        EXPECT_EQ(wheelsDown(), 0);
        EXPECT_LT(glm::length(body().velocity()), 0.5f) << "still sliding";
        EXPECT_GT(at.z, -250.f) << "the outskirts end at -450";
        EXPECT_GT(at.y, 0.f) << "below the floor";

        tap(Key::Num1); // back to the robot, on its feet where the car lies
        runFor(3);
        Entity* robot = tx->robotBody();
        ASSERT_TRUE(robot->activeInHierarchy());
        EXPECT_TRUE(robot->getComponent<ThirdPersonController>()->isGrounded);
        EXPECT_LT(glm::length(vec2(robot->transform().position().x - at.x, robot->transform().position().z - at.z)),
                  3.f);
    }
}

// The flying car turning into the car low over a floor leaves the car on that floor, not
// ten metres under it.
TEST_F(CarOnTheFloors, TheCarTakingOverFromAFlyingCarLowDownStaysOnTheFloor) {
    const Spot cases[] = {
        {"town ground", 3, {0, 1.5f, -40}, 180},
        {"town outskirts", 3, {200, 1.5f, 30}, 90},
        {"pass outskirts", 10, {440, 4, 280}, 90},
    };
    for (const Spot& c : cases) {
        ASSERT_NO_FATAL_FAILURE(toCar(c.level));
        tap(Key::Num2); // take off
        runFor(2.6f);
        Entity* fly = tx->flyBody();
        ASSERT_TRUE(fly->activeInHierarchy()) << c.what;
        auto* flyBody = fly->getComponent<Rigidbody>();
        flyBody->setPosition(c.at);
        flyBody->setRotation(glm::angleAxis(glm::radians(c.yaw), vec3(0, 1, 0)));
        flyBody->setVelocity(vec3(0));
        runFor(0.1f);
        tap(Key::Num2); // to the car
        runFor(2.5f);
        ASSERT_TRUE(car->activeInHierarchy()) << c.what;
        expectDriving(c.what);
    }
}

// The land drawn beyond a district's ground carries the car wherever it is drawn.
TEST_F(CarOnTheFloors, TheLandBeyondTheGroundCarriesTheCar) {
    const Spot cases[] = {
        {"harbour, east", 4, {140, 0.7f, 280}, 90},   {"harbour, south", 4, {0, 0.7f, 160}, 180},
        {"harbour, west", 4, {-200, 0.7f, 280}, -90}, {"town, north-east corner", 3, {125, 0.7f, 125}, 45},
        {"airfield, south", 7, {300, 0.7f, -100}, 180},
    };
    for (const Spot& c : cases) {
        ASSERT_NO_FATAL_FAILURE(toCar(c.level));
        const float yaw = glm::radians(c.yaw);
        launch(c.at, c.yaw, 20.f * vec3(std::sin(yaw), 0, std::cos(yaw)));
        key(Key::W, true);
        runFor(3);
        key(Key::W, false);
        expectDriving(c.what);
    }
}

} // namespace
} // namespace tf
