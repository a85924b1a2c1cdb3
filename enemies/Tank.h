#pragma once
// An enemy tank: its navigation agent drives it between random points near the scene's
// waypoints while it turns itself to face where it goes. Each contact with a projectile costs
// one point of health; at none it smokes, and ten seconds later it explodes and is removed.
// Its life time removes it in any case. Its agent keeps driving after death.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <vector>

namespace tf {

class Rigidbody;
class NavMeshAgent;

class Tank : public Component {
  public:
    float Health = 3;
    float TankLifeTime = 600;
    std::vector<float> RandomTurnRate; // [min, max] degrees of the random heading at activation
    EntityRef DamageFX;                // child smoke, off until death
    EntityRef ExplosionFX;             // child explosion, off until removal
    Ref<Rigidbody> _rb;
    bool _isDead = false;
    Ref<NavMeshAgent> _agent;
    std::vector<EntityRef> _waypoints;
    vec3 _targetPoint{0.f};

    void RandomPoint(const vec3& center, float range, vec3& result);
    void NavAgentControl(bool positionUpdate, bool rotationUpdate);
    /// The final removal: effects detached and left, the tank destroyed.
    void Destroy();

    void start() override;
    void update() override;
    void onContactEnter(const Collision& collision) override;

  private:
    void newDestination();
};

} // namespace tf
