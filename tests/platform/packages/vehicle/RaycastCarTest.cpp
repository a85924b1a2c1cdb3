// The raycast car on a plane: it settles on its springs, drives, steers, brakes, reverses,
// and draws its wheels where the vehicle has them.
#include "CarArena.h"

#include "platform/core/World.h"
#include "platform/packages/vehicle/CarUserControl.h"
#include "platform/physics/Rigidbody.h"

namespace tf::cartest {
namespace {

class RaycastCarTest : public CarYard {};

TEST_F(RaycastCarTest, SettlesThenAcceleratesSteersBrakesAndReverses) {
    load(yard(carJson("Car", "[0, 1.2, -40]"), false));
    RaycastCar& c = car();
    Entity& body = c.entity();
    runFor(1.5f);
    ASSERT_TRUE(c.driving());
    for (int w = 0; w < 4; ++w)
        EXPECT_TRUE(c.wheelTouching(w)) << "wheel " << w;
    EXPECT_NEAR(c.forwardSpeed(), 0.f, 0.2f);
    // Riding on its springs: the chassis box (0.3 below the centre) stays clear of the ground.
    const float rideHeight = body.transform().position().y;
    EXPECT_GT(rideHeight, 0.45f);
    EXPECT_LT(rideHeight, 1.0f);

    const quat wheelBefore = find("Car/RL")->transform().localRotation();
    c.control.throttle = 1;
    runFor(3);
    EXPECT_GT(c.forwardSpeed(), 8.f);
    EXPECT_GT(body.transform().position().z, -30.f);
    EXPECT_NEAR(body.transform().position().x, 0.f, 0.5f) << "straight ahead";
    EXPECT_LT(std::abs(glm::dot(find("Car/RL")->transform().localRotation(), wheelBefore)), 0.999f)
        << "the rear wheel rolls";
    const vec3 rear = find("Car/RL")->transform().localPosition();
    EXPECT_NEAR(rear.x, -0.85f, 0.05f);
    EXPECT_NEAR(rear.z, -1.3f, 0.05f);

    c.control.steer = 1;
    c.control.throttle = 0.4f;
    runFor(0.5f);
    EXPECT_GT(c.steerAngle(), 5.f);
    // The front wheel is turned right of the car's heading: its axle swings back on the right.
    const vec3 axle = find("Car/FL")->transform().right();
    EXPECT_LT(glm::dot(axle, body.transform().forward()), -0.05f);
    EXPECT_NEAR(glm::dot(find("Car/RL")->transform().right(), body.transform().forward()), 0.f, 0.01f);
    runFor(2.f);
    EXPECT_GT(body.transform().forward().x, 0.3f) << "turned towards +x, the right";
    EXPECT_GT(body.transform().position().x, 1.f);

    c.control = {};
    c.control.brake = 1;
    runFor(3);
    EXPECT_LT(std::abs(c.forwardSpeed()), 0.3f);

    // From rest a backward throttle reverses; held against the motion it first brakes.
    c.control = {};
    c.control.throttle = -1;
    runFor(2);
    EXPECT_LT(c.forwardSpeed(), -1.f);
    EXPECT_GE(c.forwardSpeed(), -c.reverseSpeed - 0.5f);
    c.control.throttle = 1;
    runFor(0.3f);
    EXPECT_LT(c.forwardSpeed(), 0.f) << "still braking out of the reverse";
}

TEST_F(RaycastCarTest, RestsWhileKinematicOrHiddenAndDrivesAgainAfter) {
    load(yard(carJson("Car", "[0, 1.2, 0]"), false));
    RaycastCar& c = car();
    Rigidbody& rb = *c.getComponent<Rigidbody>();
    runFor(1);
    rb.setKinematic(true);
    c.control.throttle = 1;
    runFor(1);
    EXPECT_FALSE(c.driving());
    EXPECT_NEAR(c.entity().transform().position().z, 0.f, 0.01f);
    c.entity().setActive(false);
    runFor(0.5f);
    c.entity().setActive(true);
    rb.setKinematic(false);
    runFor(2);
    EXPECT_TRUE(c.driving());
    EXPECT_GT(c.forwardSpeed(), 4.f);
}

TEST_F(RaycastCarTest, PlayerInputFillsTheControlRecord) {
    load(yard(carJson("Car", "[0, 1.2, 0]"), false));
    RaycastCar& c = car();
    c.entity().addComponent<CarUserControl>();
    runFor(1);
    host->input.keyEvent(Key::W, true);
    host->input.keyEvent(Key::D, true);
    host->input.keyEvent(Key::Space, true);
    runFor(1);
    EXPECT_GT(c.control.throttle, 0.9f);
    EXPECT_GT(c.control.steer, 0.9f);
    EXPECT_TRUE(c.control.handbrake);
    host->input.keyEvent(Key::Space, false);
    runFor(1);
    EXPECT_GT(c.forwardSpeed(), 2.f);
    c.entity().setActive(false);
    EXPECT_EQ(c.control.throttle, 0.f) << "a hidden car lets go of its controls";
}

} // namespace
} // namespace tf::cartest
