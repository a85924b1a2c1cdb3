#pragma once
// A close-combat enemy's brain: it drives the ThirdPersonController on its entity through the
// controller's control record, as a player's input would, and never moves the body itself.
//
//   "MeleeAI": {"targetTags": ["Player", "PlayerCar"], "viewDistance": 24, "viewAngle": 120,
//               "waypoints": ["Patrol/A", "Patrol/B"], "attackDamage": 8}
//
// States: Idle (stands for a while), Patrol (walks to a random waypoint, or without waypoints
// to a random point of the navigation mesh within patrolRadius of where it started), Chase
// (runs along a mesh path to the target, planned again every repathInterval seconds) and
// Attack (stands, faces the target and swings every attackInterval seconds; the blow lands
// attackHitDelay seconds into the swing on the bullet receivers in reach, see MeleeStrike).
//
// Perception, every perceptionInterval seconds: the nearest active entity carrying one of
// targetTags is seen when it is within viewDistance, inside the view cone of viewAngle degrees
// about the facing (or closer than senseDistance, whatever the cone) and nothing on
// sightLayers stands between the eyes and it (a ray cast). A target out of sight is chased to
// where it was last seen for memoryTime seconds, then given up. Being hit (the message
// "OnHit") makes it notice the nearest target within twice viewDistance at once.
//
// Crowds: it keeps personalSpace from others of its kind and backs off a target that comes
// closer than its striking distance, so enemies stop at striking distance and a player can
// always walk out from among them.
//
// For others: state() and chaseState() (compare them to know it chases), isChasing (in the
// chase state) and isAttacking (from the swing's start to the end of the body's attack).
// Without a navigation mesh it heads straight for its goal.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/packages/melee_ai/MeleeStrike.h"

#include <memory>
#include <string>
#include <vector>

namespace tf {

class MeleeSpacing;
class ThirdPersonController;

enum class MeleeState { Idle, Patrol, Chase, Attack };

class MeleeAI : public Component {
  public:
    // --- Targets and perception ------------------------------------------------------------
    std::vector<std::string> targetTags{"Player"};
    float viewDistance = 20;   // m
    float viewAngle = 120;     // full width of the view cone, degrees
    float senseDistance = 4;   // noticed this close whatever the cone, m
    float eyeHeight = 1.6f;    // m above the entity's origin
    float targetHeight = 1.0f; // m above the target's origin that the eyes look at
    LayerMask sightLayers{~0u}; // what blocks the view
    float memoryTime = 4;       // s a lost target is still chased
    float perceptionInterval = 0.2f;

    // --- Patrol ----------------------------------------------------------------------------
    std::vector<EntityRef> waypoints;
    float patrolRadius = 12; // m round the start when there are no waypoints
    float idleTimeMin = 1.5f, idleTimeMax = 4;
    float patrolInput = 0.5f; // movement input while patrolling (0.5 walks)
    float chaseInput = 1.0f;  // and while chasing (1 runs)
    float arriveDistance = 1.2f;
    float cornerRadius = 0.8f;
    float repathInterval = 0.5f;

    // --- Attack ----------------------------------------------------------------------------
    float attackDistance = 2.0f; // level distance at which it stops to swing, m
    float attackInterval = 1.4f; // s from one swing to the next
    float attackHitDelay = 0.35f; // s into the swing when the blow lands
    float attackReach = 2.2f;    // how far ahead of the chest the blow lands, m
    float attackRadius = 0.9f;
    float personalSpace = 1.6f; // m kept from others of its kind
    int attackDamage = 10;
    int attackForce = 60;
    LayerMask hitLayers{~0u};

    // --- State -----------------------------------------------------------------------------
    MeleeState currentState = MeleeState::Idle;
    bool isChasing = false;
    bool isAttacking = false;
    EntityRef target; // the target being chased or fought
    int blowsLanded = 0; // swings that struck a receiver

    MeleeState state() const { return currentState; }
    static constexpr MeleeState chaseState() { return MeleeState::Chase; }

    /// Notices the nearest target within twice viewDistance (the message of a hit).
    void OnHit();

    void start() override;
    void update() override;
    void onDisable() override;

  private:
    ThirdPersonController* body() const;
    Entity* nearestTarget(float within) const;
    bool canSee(Entity& t) const;
    void perceive(float now);
    void enter(MeleeState s, float now);
    void plan(const vec3& to);
    /// Steers towards `goal` along the planned path; true once within `stop` of it.
    bool steer(const vec3& goal, float input, float stop);
    void face(const vec3& at);
    void pickPatrolPoint();
    void updateAttack(Entity& t, float now);
    void strike();
    /// Moves off others of its kind within personalSpace and off a target closer than its
    /// striking distance.
    void keepApart(Entity* t);

    vec3 eye() const;
    vec3 aimPoint(const Entity& t) const;

    vec3 home_{0.f};
    vec3 goal_{0.f};
    vec3 lastSeenAt_{0.f};
    float lastSeen_ = -1e9f;
    float stateUntil_ = 0;
    float nextPerception_ = 0;
    float nextSwing_ = 0;
    float blowAt_ = -1;
    float swingEnd_ = 0;
    std::vector<vec3> corners_;
    std::vector<MeleeTarget> struck_; // kept for each blow's targets
    std::vector<MeleeAI*> others_;    // kept for keepApart
    mutable Ref<ThirdPersonController> body_; // found once, not at every look
    std::shared_ptr<MeleeSpacing> spacing_; // shared by the bodies of the world
    uint32_t spacingSlot_ = 0;
    int next_ = 0;
    float sincePlan_ = 1e9f;
    vec3 plannedTo_{0.f};
    vec3 progressFrom_{0.f};
    float progressSince_ = 0;
};

} // namespace tf

TF_ENUM_NAMES(tf::MeleeState, "Idle", "Patrol", "Chase", "Attack");
