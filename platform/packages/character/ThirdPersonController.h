#pragma once
// The third-person character body: walks, runs, sprints, turns, jumps and flies a capsule
// on a dynamic rigid body, keeps a stamina pool and a grounded flag, and drives its
// animator's parameters. It reads a CharacterControl record that its driver fills in (the
// player's ThirdPersonInput, an enemy AI, a test) and never reads devices itself.
//
// Needs on its entity: a Rigidbody with its rotation about x and z frozen (the controller
// turns it about the vertical by its spin; with every rotation frozen it sets the heading
// instead) and a CapsuleCollider whose bottom is the character's feet; optionally an Animator on the
// entity or a child. The entity's own layer is never taken for ground.
//
// Per frame (input handling, skipped while lockInput or lockMovement is set): movement,
// sprint, strafe, jump, then FlyInput, then the attack press. Per physics step, in this order:
// stamina check (with the flight cost), ground check (with the extra downward pull while
// airborne), capsule control, jump control (a jump carries into flight once airborne),
// ControlFlyBehaviour, stamina recovery, ground locomotion and turning, the ordinary air
// control (nothing while flying), then FlyAirControl.
//
// Flight: Fly toggles it; while flying gravity is off, the fly-up and fly-down inputs climb
// and sink, movement glides along the body's forward at flyForward per unit of input, every
// second costs stamina (flyStaminaMove while moving, rising or sinking, else flyStaminaIdle),
// and touching the ground or running out of stamina with a moving cost ends it.
//
// Animator parameters it sets when the controller has them: "InputMagnitude" (float),
// "IsGrounded", "IsSprinting", "IsStrafing", "IsAttacking", "IsFlying" (bools).
//
// For drivers: control() is the record; isGrounded, isJumping, isFlying, isAttacking,
// currentStamina and the speeds are the state to read; onStaminaEnd() subscribes to the
// stamina-end event (also sent to the entity as the message "OnStaminaEnd").
//
// Never stuck: movement input held for stuckTime while the body gets nowhere (wedged between
// bodies, caught on a ledge) nudges it up and off to one side.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/packages/character/CharacterControl.h"
#include "platform/physics/PhysicsTypes.h"

#include <functional>
#include <vector>

namespace tf {

class Rigidbody;
class CapsuleCollider;
class Animator;
class PhysicsSystem;

class ThirdPersonController : public Component {
  public:
    // --- Locks and locomotion --------------------------------------------------------------
    bool lockMovement = false; // no input handling, no movement (cut scenes, death)
    bool lockInput = false;    // no input handling
    float walkSpeed = 2.5f;    // m/s at half input
    float runSpeed = 5.0f;     // m/s at full input
    float sprintSpeed = 7.5f;  // m/s at full input while sprinting
    float moveSmooth = 8.0f;   // rate per second the ground velocity follows the input
    float rotationSpeed = 10.0f; // rate per second the heading follows the movement
    bool lockedStrafe = false; // always strafe: face the reference heading, move sideways
    bool isStrafing = false;   // strafing this frame (the driver's strafe flag or lockedStrafe)

    // --- Jump and air ----------------------------------------------------------------------
    float jumpTimer = 0.3f;      // how long a jump pushes upwards, s
    float jumpHeight = 4.0f;     // upward speed while the jump pushes, m/s
    float jumpMultiplier = 1.0f; // scales jumpHeight
    float airSpeed = 5.0f;       // horizontal speed steered in the air, m/s
    float airSmooth = 6.0f;      // rate per second the air velocity follows the input
    float extraGravity = -10.0f; // extra downward pull while airborne (not flying), m/s²
    float limitFallVelocity = -15.0f;

    // --- Ground probe ----------------------------------------------------------------------
    LayerMask groundLayers{~0u};  // what counts as ground (the entity's own layer never does)
    float groundMinDistance = 0.1f; // grounded while the capsule's bottom is this close, m
    float groundProbeLength = 2.0f; // how far below the capsule the probe looks, m

    // --- Never stuck -----------------------------------------------------------------------
    float stuckTime = 2.0f;  // s of held movement input without progress before a nudge
    float stuckSpeed = 0.35f; // m/s below which held input counts as no progress
    float nudgeSpeed = 3.5f; // m/s along the input (turned off to one side) of a nudge
    float nudgeUp = 6.0f;    // m/s upwards of a nudge (clears a knee-high ledge)
    int nudges = 0;          // nudges given

    // --- Stamina ---------------------------------------------------------------------------
    float maxStamina = 200;
    float staminaRecovery = 20;       // per second, once the recovery delay has run out
    float staminaRecoveryDelay = 1.0f; // s after stamina was used
    float sprintStamina = 20;         // per second of sprinting
    float jumpStamina = 20;           // per jump
    float attackDuration = 0.6f;      // s the attacking flag stays up after an attack press

    // --- State (read by drivers and the game) ----------------------------------------------
    float currentStamina = 200;
    float currentStaminaRecoveryDelay = 0;
    bool isGrounded = true;
    bool isJumping = false;
    float jumpCounter = 0;
    bool isSprinting = false;
    bool isAttacking = false;
    float inputMagnitude = 0;  // movement input speed: length of the movement input, 0..1
    float horizontalSpeed = 0; // sideways input (strafe component), -1..1
    float verticalSpeed = 0;   // forward input, -1..1
    float groundDistance = 0;  // from the capsule's bottom to the ground below, m

    // --- Flight mode -----------------------------------------------------------------------
    float flyStaminaIdle = 0;
    float flyStaminaMove = 10;
    float flyForward = 12;
    float flyUpDownForce = 30;
    float flyForceLerp = 3;
    float flyColliderRadius = 0.5f;
    int flyUpDownChange = 0;
    int lastFlyUpDownChange = 0;
    bool flyDirectionChanged = false;
    bool isFlying = false;

    /// The driver's record for this body.
    CharacterControl& control() { return control_; }
    const CharacterControl& control() const { return control_; }
    /// Called whenever the stamina runs out.
    void onStaminaEnd(std::function<void()> listener) { staminaEnd_.push_back(std::move(listener)); }

    /// Toggles flight (ignored while the animator's base layer is blending).
    void Fly();
    /// Reads the three fly inputs of the control record (part of the input handling).
    void FlyInput();
    /// Records a vertical flight direction (+1, -1 or 0) by FlyInput's rule.
    void ChangeFlyDirection(int direction);
    /// The flight control of each physics step.
    void ControlFlyBehaviour();
    /// The flight movement of each physics step.
    void FlyAirControl();

    /// World direction of the movement input (length 0..1), from the reference heading.
    vec3 moveDirection() const;

    void awake() override;
    void update() override;
    void fixedUpdate() override;

  private:
    Rigidbody* body() const;
    CapsuleCollider* capsule() const;
    Animator* animator() const;
    void setParam(const char* name, bool value) const;

    // Input handling (per frame).
    void readMovement();
    void readJump();
    void readAttack(float dt);
    void updateAnimator() const;

    // Physics step.
    void staminaCheck(float dt);
    void checkGround(Rigidbody& rb);
    /// Distance from `origin` down to the ground within `reach`, or `reach` when there is none.
    float probeGround(const vec3& origin, const vec3& up, float reach, uint32_t mask);
    void controlCapsule(Rigidbody& rb);
    void controlJump(Rigidbody& rb, float dt);
    void staminaRecoveryStep(float dt);
    void locomotion(Rigidbody& rb, float dt);
    void airControl(Rigidbody& rb, float dt);
    /// Held movement that gets nowhere for stuckTime: a nudge up and to one side frees it.
    void unstick(Rigidbody& rb, float dt);

    // Flight.
    float flightCost(bool inclusive) const;
    bool flightEnds() const;
    void hoverStep(Rigidbody& rb, float dt);
    void raiseStaminaEnd();

    CharacterControl control_;
    std::vector<std::function<void()>> staminaEnd_;
    Ref<Rigidbody> body_;
    Ref<CapsuleCollider> capsule_;
    Ref<Animator> animator_;
    // The authored capsule, restored when flight ends.
    vec3 capsuleCentre_{0, 1, 0};
    float capsuleRadius_ = 0.5f, capsuleHeight_ = 2.0f;
    bool flightShape_ = false;
    float groundGap_ = 0; // signed: below 0 the capsule's bottom is under the ground
    float attackTimer_ = 0;
    float stuckFor_ = 0;
    vec3 lastAt_{0.0f};
    vec3 moveWorld_{0.0f};
    BodyId slippery_; // the body last given zero friction
    PhysicsSystem* physics_ = nullptr; // the world's, found on first need
    // The ground probe's last answer, reused while the body rests on static ground.
    struct GroundProbe {
        vec3 origin{0.0f}, up{0.0f};
        float reach = 0;
        uint32_t mask = 0;
        uint64_t revision = 0;
        float distance = 0;
        bool valid = false;
    };
    GroundProbe probe_;
};

} // namespace tf
