#include "platform/packages/vehicle/RaycastCar.h"

#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace tf {

TF_COMPONENT(RaycastCar, Component) {
    using C = RaycastCar;
    t.field("wheelFrontLeft", &C::wheelFrontLeft)
        .field("wheelFrontRight", &C::wheelFrontRight)
        .field("wheelRearLeft", &C::wheelRearLeft)
        .field("wheelRearRight", &C::wheelRearRight)
        .field("wheelRadius", &C::wheelRadius)
        .field("suspensionRestLength", &C::suspensionRestLength)
        .field("suspensionStiffness", &C::suspensionStiffness)
        .field("suspensionCompression", &C::suspensionCompression)
        .field("suspensionRelaxation", &C::suspensionRelaxation)
        .field("maxSuspensionTravel", &C::maxSuspensionTravel)
        .field("frictionSlip", &C::frictionSlip)
        .field("bodyFriction", &C::bodyFriction)
        .field("rollInfluence", &C::rollInfluence)
        .field("maxEngineForce", &C::maxEngineForce)
        .field("maxBrakeForce", &C::maxBrakeForce)
        .field("rollingBrake", &C::rollingBrake)
        .field("handbrakeForce", &C::handbrakeForce)
        .field("maxSteerAngle", &C::maxSteerAngle)
        .field("steerSpeed", &C::steerSpeed)
        .field("highSpeedSteer", &C::highSpeedSteer)
        .field("topSpeed", &C::topSpeed)
        .field("reverseSpeed", &C::reverseSpeed)
        .field("allWheelDrive", &C::allWheelDrive)
        .field("groundMask", &C::groundMask);
}

namespace {
constexpr int kFrontLeft = 0, kFrontRight = 1, kRearLeft = 2, kRearRight = 3;
constexpr float kDegToRad = 3.14159265f / 180.f;
// Below this speed (m/s) a throttle against the motion no longer brakes but drives.
constexpr float kStoppedSpeed = 0.6f;
// A car tipped further than 60 degrees with no wheel on the ground lies on its side or roof:
// its body then scrapes along the floor with this friction instead of gliding on.
constexpr float kOverturnedUp = 0.5f;
constexpr float kOverturnedFriction = 1.f;

float clampUnit(float v, float lo = -1.f) {
    // NaN or infinity becomes 0 rather than a limit, so a bad driver value leaves the car coasting
    // instead of reaching the simulation.
    return std::isfinite(v) ? std::clamp(v, lo, 1.f) : 0.f;
}
} // namespace

void RaycastCar::start() {
    ensureSim();
}

bool RaycastCar::ensureSim() {
    Rigidbody* rb = body_.get();
    if (!rb) {
        rb = getComponent<Rigidbody>();
        body_ = Ref<Rigidbody>(rb);
    }
    PhysicsSystem* physics = Physics::system(world());
    if (!rb || !physics) {
        if (!warned_)
            log::warning("RaycastCar on " + entity().path() + ": needs a Rigidbody on its entity and a physics "
                         "world; it will not drive");
        warned_ = true;
        return false;
    }
    if (!captured_) {
        wheels_ = {wheelFrontLeft, wheelFrontRight, wheelRearLeft, wheelRearRight};
        static const char* const kChildNames[4] = {"Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR"};
        for (int i = 0; i < 4; ++i)
            if (!wheels_[i]) wheels_[i] = EntityRef(transform().find(kChildNames[i]));
        const Transform& car = transform();
        const quat inv = glm::inverse(car.rotation());
        for (int i = 0; i < 4; ++i) {
            if (Entity* w = wheels_[i].get()) {
                mounts_[i] = inv * (w->transform().position() - car.position());
                wheelTurn_[i] = inv * w->transform().rotation();
            } else {
                // A missing wheel still carries the car where a wheel would be.
                mounts_[i] = vec3(i % 2 ? 0.8f : -0.8f, -0.3f, i < 2 ? 1.3f : -1.3f);
                wheelTurn_[i] = quat(1, 0, 0, 0);
            }
        }
        captured_ = true;
    }
    const BodyId id = rb->handle();
    if (!id) return false; // no body yet (hidden): try again next step
    if (sim_ && sim_->chassis() == id) return true;
    VehicleTuning tuning;
    tuning.suspensionStiffness = suspensionStiffness;
    tuning.suspensionCompression = suspensionCompression;
    tuning.suspensionRelaxation = suspensionRelaxation;
    tuning.maxSuspensionTravel = maxSuspensionTravel;
    tuning.frictionSlip = frictionSlip;
    tuning.rollInfluence = rollInfluence;
    // A spring that can hold several times the car's weight, however heavy it is authored.
    tuning.maxSuspensionForce = std::max(6000.f, rb->mass() * 9.81f * 6.f);
    sim_ = std::make_unique<RaycastVehicleSim>(physics->backend(), id, tuning, groundMask.value);
    // The wheels hold the road by their own grip; the body itself slides along whatever it
    // touches (a wall, a kerb's edge, another car) instead of catching on it.
    physics->backend().setFriction(id, std::max(bodyFriction, 0.f));
    overturned_ = false;
    for (int i = 0; i < 4; ++i) {
        WheelDesc d;
        d.connection = mounts_[i] + vec3(0, suspensionRestLength, 0);
        d.radius = wheelRadius;
        d.suspensionRestLength = suspensionRestLength;
        d.front = i < 2;
        sim_->addWheel(d);
    }
    return true;
}

void RaycastCar::fixedUpdate() {
    if (!ensureSim()) return;
    sim_->setGroundMask(groundMask.value);
    scrapeWhenOverturned();
    const float dt = world().time().fixedDeltaTime();
    const float speed = sim_->forwardSpeed();
    const float throttle = clampUnit(control.throttle);
    const float brakeIn = clampUnit(control.brake, 0.f);

    // Drive, or brake when the throttle is against the motion.
    float drive = 0.f, brake = brakeIn * maxBrakeForce;
    const bool against = (throttle < 0 && speed > kStoppedSpeed) || (throttle > 0 && speed < -kStoppedSpeed);
    if (against) {
        brake = std::max(brake, std::abs(throttle) * maxBrakeForce);
    } else if (throttle > 0 && speed < topSpeed) {
        drive = throttle * maxEngineForce;
    } else if (throttle < 0 && speed > -reverseSpeed) {
        drive = throttle * maxEngineForce;
    }
    if (throttle == 0 && brakeIn == 0) brake = rollingBrake;

    const int driven = allWheelDrive ? 4 : 2;
    for (int i = 0; i < 4; ++i) {
        const bool isDriven = allWheelDrive || i >= 2;
        sim_->setEngineForce(i, isDriven ? drive / float(driven) : 0.f);
        const bool rear = i >= 2;
        sim_->setBrake(i, rear && control.handbrake ? std::max(brake, handbrakeForce) : brake);
    }

    // Steering eases towards the asked angle, narrower at speed.
    const float share = std::clamp(std::abs(speed) / std::max(topSpeed, 0.1f), 0.f, 1.f);
    const float target = clampUnit(control.steer) * maxSteerAngle * (1.f + (highSpeedSteer - 1.f) * share);
    const float step = steerSpeed * dt;
    steerDeg_ += std::clamp(target - steerDeg_, -step, step);
    sim_->setSteering(kFrontLeft, steerDeg_ * kDegToRad);
    sim_->setSteering(kFrontRight, steerDeg_ * kDegToRad);
    sim_->setSteering(kRearLeft, 0.f);
    sim_->setSteering(kRearRight, 0.f);
}

// The body's low friction lets an upright car glance off walls and kerbs; a car lying on its
// side or roof would glide on the same way for kilometres, so it scrapes to a stop instead.
void RaycastCar::scrapeWhenOverturned() {
    bool wheelDown = false;
    for (int i = 0; i < 4; ++i) wheelDown = wheelDown || sim_->wheelTouching(i);
    const bool over = !wheelDown && (transform().rotation() * vec3(0, 1, 0)).y < kOverturnedUp;
    if (over == overturned_) return;
    overturned_ = over;
    if (PhysicsSystem* physics = Physics::system(world()))
        physics->backend().setFriction(sim_->chassis(), over ? kOverturnedFriction : std::max(bodyFriction, 0.f));
}

void RaycastCar::update() {
    placeWheels();
}

void RaycastCar::placeWheels() {
    // While the vehicle is missing or inactive the wheel entities are left as they are.
    if (!sim_ || !sim_->active()) return;
    for (int i = 0; i < 4; ++i) {
        Entity* w = wheels_[i].get();
        if (!w) continue;
        const Pose p = sim_->wheelPose(i);
        // The vehicle's wheel frame is the car's own, steered and rolled; the authored turn
        // of the wheel entity rides on top of it.
        w->transform().setPositionAndRotation(p.position, p.rotation * wheelTurn_[i]);
    }
}

float RaycastCar::forwardSpeed() const {
    return sim_ ? sim_->forwardSpeed() : 0.f;
}

bool RaycastCar::wheelTouching(int wheel) const {
    return sim_ && sim_->wheelTouching(wheel);
}

bool RaycastCar::driving() const {
    return sim_ && sim_->active();
}

} // namespace tf
