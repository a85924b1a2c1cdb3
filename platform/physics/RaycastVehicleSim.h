#pragma once
// A raycast vehicle on one of the world's dynamic bodies: each wheel is a ray cast down from
// its connection point that carries a spring and damper, friction along and across the
// wheel, and engine and brake forces. The library's own raycast vehicle does the work, stepped
// inside each physics step as one of the world's actions.
//
// The wheels' rays hit solid colliders on the ground mask's layers, never triggers and never
// the chassis itself. Axes are the body's own: x right, y up, z forward.
//
// The chassis is named by its handle: while that body is gone, disabled or kinematic the
// vehicle rests (no rays, no forces) and picks up again when it comes back; a sleeping body
// with no engine, brake or steering input is left asleep. The sim must not outlive the
// PhysicsWorld it was made in (the world's systems outlive its components, which own sims).
#include "platform/physics/PhysicsTypes.h"

#include <memory>

namespace tf {

class PhysicsWorld;

/// Springs and grip shared by every wheel of a vehicle.
struct VehicleTuning {
    float suspensionStiffness = 20.f;    // spring rate per unit of chassis mass
    float suspensionCompression = 4.4f;  // damping while the spring shortens
    float suspensionRelaxation = 2.3f;   // damping while it lengthens
    float maxSuspensionTravel = 0.5f;    // metres
    float maxSuspensionForce = 60000.f;  // newtons
    float frictionSlip = 1.2f;           // grip before a wheel slides
    float rollInfluence = 0.1f;          // 0: side forces at the centre of mass (no roll), 1: at the contact
};

struct WheelDesc {
    vec3 connection{0.f};           // where the suspension meets the chassis, in its own axes
    float radius = 0.4f;
    float suspensionRestLength = 0.4f;
    bool front = false;
};

class RaycastVehicleSim {
  public:
    RaycastVehicleSim(PhysicsWorld& world, BodyId chassis, const VehicleTuning& tuning, uint32_t groundMask);
    ~RaycastVehicleSim();
    RaycastVehicleSim(const RaycastVehicleSim&) = delete;
    RaycastVehicleSim& operator=(const RaycastVehicleSim&) = delete;

    /// Adds a wheel; returns its index.
    int addWheel(const WheelDesc& wheel);
    int wheelCount() const;

    /// Newtons pushing the wheel forward (negative: backward).
    void setEngineForce(int wheel, float force);
    /// Brake impulse limit of the wheel.
    void setBrake(int wheel, float brake);
    /// Radians about the chassis up axis; positive turns the wheel towards the right.
    void setSteering(int wheel, float radians);
    float steering(int wheel) const;
    void setGroundMask(uint32_t mask);

    /// The wheel's world pose: turned by its steering and rolled about its axle (x).
    Pose wheelPose(int wheel) const;
    bool wheelTouching(int wheel) const;
    /// Along the chassis forward axis, metres per second (negative while reversing).
    float forwardSpeed() const;
    /// The chassis is there and taking part in the simulation.
    bool active() const;
    BodyId chassis() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

} // namespace tf
