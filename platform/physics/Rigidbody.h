#pragma once
// A simulated body on an entity. Its shape is the colliders on its entity and on the entity's
// descendants that have no Rigidbody of their own nearer to them; the entity follows the body
// after every physics step, and moving the entity by code teleports the body there before the
// next one. A continuous body (collisionDetection "Continuous") is swept there instead: it
// stops at the first solid collider on the way and reports the contact, so a projectile moved
// by code every frame never passes through a wall unnoticed. setPosition and setRotation are
// jumps and never sweep.
//
// The body lives in the world's PhysicsSystem: it is made when the component is first enabled
// on an active entity (or when one of its colliders or a call needs it), leaves the simulation
// with its colliders when the component is disabled or the entity deactivated (keeping its
// velocities for when it comes back) and is removed when the component is destroyed; its
// colliders then belong to the next Rigidbody above them, or become static.
//
// Without a PhysicsSystem, or before the body exists, the settings are kept, a velocity set is
// kept and given to the body when it is made, and forces are ignored.
//
// Content fields: "mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints"
// (a list of names: "FreezePositionX" .. "FreezeRotationZ", "FreezePosition", "FreezeRotation",
// "FreezeAll", "None"), "collisionDetection" ("Discrete" or "Continuous"), "rollingFriction"
// (>= 0, 0: rolls for ever on a flat floor), "sleepSpeed" and "sleepAngularSpeed" (m/s and
// rad/s, 0.1 each: below both for two seconds the body sleeps). Values written by
// reflection reach the body by the next physics step; the setters apply at once.
//
// A dynamic body that falls below the project's kill height is parked: it leaves the
// simulation at rest where it fell, and comes back when code places it (moves its entity,
// setPosition, setRotation), wakes it, or enables it again.
#include "platform/core/Reflection.h"
#include "platform/physics/PhysicsTypes.h"

#include <vector>

namespace tf {

class PhysicsSystem;

/// Continuous detection sweeps the body's motion in each step, for projectiles and other
/// bodies fast enough to pass through a thin wall between two steps.
enum class CollisionDetection { Discrete, Continuous };

class Rigidbody : public Component {
  public:
    // --- Motion ----------------------------------------------------------------------------
    /// World velocity in m/s.
    vec3 velocity() const;
    void setVelocity(const vec3& v);
    /// World angular velocity in rad/s.
    vec3 angularVelocity() const;
    void setAngularVelocity(const vec3& w);

    /// Forces in world axes, or in the body's own axes for the Relative forms. Force and
    /// Acceleration act over the next step; Impulse and VelocityChange at once. A kinematic
    /// body, or one not in the simulation, ignores them.
    void addForce(const vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const vec3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const vec3& torque, ForceMode mode = ForceMode::Force);

    /// The body's pose (the entity's world pose until the body exists).
    vec3 position() const;
    quat rotation() const;
    /// Teleports the body and its entity at once.
    void setPosition(const vec3& p);
    void setRotation(const quat& r);
    /// Moves the body to the pose during the next step: a kinematic body sweeps there and
    /// pushes what it meets, a dynamic one is placed there. The entity follows after the step.
    void movePosition(const vec3& p);
    void moveRotation(const quat& r);

    bool isSleeping() const;
    /// Wakes the body, or brings a parked one back into the simulation.
    void wakeUp();
    /// Fell below the kill height and left the simulation (see above).
    bool isParked() const { return parked_; }

    // --- Settings --------------------------------------------------------------------------
    float mass() const { return mass_; }
    /// Kilograms, > 0 (anything else is refused with a warning).
    void setMass(float mass);
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    /// Kinematic bodies ignore gravity, forces and contacts, and push dynamic bodies when
    /// moved. Becoming dynamic again starts the body at rest.
    void setKinematic(bool kinematic);
    BodyConstraints constraints() const { return constraints_; }
    /// Frozen axes (world axes) keep their position or rotation whatever pushes the body.
    void setConstraints(BodyConstraints constraints);
    CollisionDetection collisionDetection() const { return collisionDetection_; }
    void setCollisionDetection(CollisionDetection mode);
    float rollingFriction() const { return rollingFriction_; }
    /// Resistance to rolling and to spinning in place, >= 0: a ball, a barrel or a wheel
    /// slows and stops on the ground instead of rolling for ever.
    void setRollingFriction(float friction);
    float sleepSpeed() const { return sleepSpeed_; }
    float sleepAngularSpeed() const { return sleepAngularSpeed_; }
    /// Below both speeds (m/s, rad/s; >= 0) for two seconds the body falls asleep.
    void setSleepThresholds(float speed, float angularSpeed);

    /// The backend body (null until made, or without a PhysicsSystem).
    BodyId handle() const { return body_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// Registers the content fields and operations (used by the type registration only).
    static void describe(TypeBuilder<Rigidbody>& t);
    /// Reflection wrote a field: the next physics step pushes the settings.
    void fieldWritten();

  private:
    friend class PhysicsSystem;
    struct Pushed {
        float mass = 1, drag = 0, angularDrag = 0.05f;
        bool useGravity = true, kinematic = false, continuous = false;
        BodyConstraints constraints = BodyConstraints::None;
        float rollingFriction = 0, sleepSpeed = 0.1f, sleepAngularSpeed = 0.1f;
    };
    /// The system, and the body made on first need (null without a system or while the
    /// entity is inactive).
    PhysicsSystem* system() const;
    PhysicsSystem* live() const;
    void sanitize();

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    BodyConstraints constraints_ = BodyConstraints::None;
    CollisionDetection collisionDetection_ = CollisionDetection::Discrete;
    float rollingFriction_ = 0;
    float sleepSpeed_ = 0.1f;
    float sleepAngularSpeed_ = 0.1f;

    // Kept while there is no body, handed over when it is made.
    vec3 velocity_{0.f};
    vec3 angularVelocity_{0.f};

    // Owned by the PhysicsSystem.
    mutable PhysicsSystem* system_ = nullptr;
    BodyId body_;
    Pushed pushed_;
    std::vector<ComponentId> colliders_; // colliders that make up the body
    int childColliders_ = 0;             // of those, the ones on entities below the body's own
    uint64_t version_ = ~0ull;           // transform version the body was last placed at
    uint64_t pulledVersion_ = ~0ull;     // transform version the last pull left the entity at
    Pose pulled_;                        // pose last given to the entity
    int depth_ = 0;                      // ancestors of the entity: parents are pulled first
    bool moving_ = false;                // movePosition / moveRotation pending or in this step
    Pose moveTarget_;
    bool listed_ = false;
    bool dirty_ = false;  // fields written by reflection, waiting for the step
    bool parked_ = false; // fell below the kill height: out of the simulation
};

} // namespace tf

TF_ENUM_NAMES(tf::CollisionDetection, "Discrete", "Continuous");

/// Constraints in content: a list of freeze names (or one name, or the bit number).
template <> struct tf::Codec<tf::BodyConstraints> {
    static constexpr bool hasRefs = false;
    static std::string name() { return "constraints"; }
    static std::string read(const Json& j, BodyConstraints& v, ReadContext&);
    static Json write(BodyConstraints v);
};
