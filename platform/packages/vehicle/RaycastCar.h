#pragma once
// A four-wheeled car on the physics library's raycast vehicle: the body of every car, driven
// by whatever fills its `control` record (see VehicleControl.h).
//
// Set-up in content: the car's entity carries a Rigidbody (the chassis; its mass is the car's)
// and a solid collider clear of the ground, and four wheel entities, usually its children,
// named by "wheelFrontLeft", "wheelFrontRight", "wheelRearLeft", "wheelRearRight" (a wheel
// left unnamed is the car's child "Wheel FL", "Wheel FR", "Wheel RL" or "Wheel RR"). Where a
// wheel entity is authored is where its wheel sits with the spring at rest; from then on the
// car places the wheel entity every frame (steered, rolling, riding its spring), so its look
// goes into the wheel entity's children (a cylinder turned to lie along x, say).
//
//   "RaycastCar": {"wheelFrontLeft": "Car/Wheel FL", ..., "maxEngineForce": 4000,
//                  "maxSteerAngle": 32, "topSpeed": 28, "groundMask": ["Default", "Ground"]}
//
// Each physics step: the throttle drives the driven wheels (rear, or all four with
// allWheelDrive) up to topSpeed ahead or reverseSpeed back; a throttle against the way the
// car rolls brakes instead, and then reverses once the car has almost stopped. With no
// throttle and no brake the car rolls to a stop on rollingBrake. Steering turns the front
// wheels towards steer × maxSteerAngle at steerSpeed degrees per second, and at top speed
// only highSpeedSteer of that angle. The body slides on bodyFriction while the car is upright;
// lying on its side or roof with no wheel down, it scrapes to a stop. A car without a
// Rigidbody (or physics) logs one line and never drives; one that is hidden or kinematic (as
// when the robot changes form) rests.
#include "platform/core/Reflection.h"
#include "platform/packages/vehicle/VehicleControl.h"
#include "platform/physics/RaycastVehicleSim.h"

#include <array>
#include <memory>

namespace tf {

class Rigidbody;

class RaycastCar : public Component {
  public:
    EntityRef wheelFrontLeft, wheelFrontRight, wheelRearLeft, wheelRearRight;
    float wheelRadius = 0.4f;
    float suspensionRestLength = 0.35f;
    float suspensionStiffness = 30.f;
    float suspensionCompression = 4.4f;
    float suspensionRelaxation = 2.3f;
    float maxSuspensionTravel = 0.3f;
    float frictionSlip = 1.6f;
    float bodyFriction = 0.02f; // of the body's own contacts (walls, kerbs): low, so it slides
    float rollInfluence = 0.05f;
    float maxEngineForce = 4000.f; // newtons over all driven wheels
    float maxBrakeForce = 120.f;   // per wheel
    float rollingBrake = 6.f;      // per wheel, with no throttle or brake
    float handbrakeForce = 200.f;  // per rear wheel
    float maxSteerAngle = 32.f;    // degrees
    float steerSpeed = 120.f;      // degrees per second
    float highSpeedSteer = 0.45f;  // share of the steering angle left at top speed
    float topSpeed = 28.f;         // m/s ahead
    float reverseSpeed = 8.f;      // m/s back
    bool allWheelDrive = false;
    LayerMask groundMask{~0u};

    /// What the driver asks this moment.
    VehicleControl control;

    /// Metres per second along the car's forward axis (negative while reversing).
    float forwardSpeed() const;
    /// The current steering angle of the front wheels, degrees (positive: right).
    float steerAngle() const { return steerDeg_; }
    bool wheelTouching(int wheel) const;
    /// True once the car sits on its raycast vehicle and takes part in the simulation.
    bool driving() const;

    void start() override;
    void fixedUpdate() override;
    void update() override;

  private:
    bool ensureSim();
    void placeWheels();
    void scrapeWhenOverturned();

    std::unique_ptr<RaycastVehicleSim> sim_;
    std::array<EntityRef, 4> wheels_;
    std::array<vec3, 4> mounts_{};    // wheel centres at rest, in the car's own axes
    std::array<quat, 4> wheelTurn_{}; // each wheel entity's authored turn relative to the car
    bool captured_ = false;
    Ref<Rigidbody> body_;
    float steerDeg_ = 0;
    bool warned_ = false;
    bool overturned_ = false; // lying on its side or roof, scraping with a high friction
};

} // namespace tf
