#pragma once
// An airborne enemy soldier: it falls under its parachute until it touches the ground, then
// patrols the navigation mesh from one random point near a random waypoint to the next. A
// projectile kills it: the animated skeleton turns into a ragdoll left lying in the level and
// the soldier itself goes. Every soldier removes itself when its life time runs out.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <vector>

namespace tf {

class Animator;
class Collider;
class NavMeshAgent;
class Rigidbody;

class EnemySoldier : public Component {
  public:
    EntityRef Parachute;
    Ref<NavMeshAgent> Agent; // authored disabled; enabled on landing
    float SoldierLifeTime = 120;
    EntityRef Anchor; // root of the ragdoll (the animated skeleton)
    std::vector<EntityRef> _waypoints;
    vec3 _targetPoint{0.f};
    std::vector<Ref<Rigidbody>> _bodyPartsRB;
    std::vector<Ref<Collider>> _bodyPartsCollder;
    Ref<Animator> _animator;
    bool _isdead = false;
    int _animatorRunHash = 0;

    EnemySoldier();

    void RandomPoint(const vec3& center, float range, vec3& result);
    void NavAgentControl(bool positionUpdate, bool rotationUpdate);
    void Dead();
    void Destroy();

    void awake() override;
    void start() override;
    void update() override;
    void onContactEnter(const Collision& collision) override;

  private:
    void newDestination();
    void land();
};

} // namespace tf
