/*
 * Drives a patrolling vehicle. start caches the components and waypoints, picks a first
 * destination and sets the life timer; update then turns the hull and replaces the destination on
 * arrival or on a bad path. Contacts go to takeProjectileHit, whose delayed call and the life
 * timer both lead to Destroy, found by its registered name.
 */
#include "enemies/Tank.h"

#include "platform/core/Math.h"
#include "enemies/Patrol.h"
#include "enemies/VehicleHits.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"

namespace tf {

TF_COMPONENT(Tank, Component) {
    t.field("Health", &Tank::Health)
        .field("TankLifeTime", &Tank::TankLifeTime)
        .field("RandomTurnRate", &Tank::RandomTurnRate)
        .field("DamageFX", &Tank::DamageFX)
        .field("ExplosionFX", &Tank::ExplosionFX)
        .field("_rb", &Tank::_rb)
        .field("_isDead", &Tank::_isDead)
        .field("_agent", &Tank::_agent)
        .field("_waypoints", &Tank::_waypoints)
        .field("_targetPoint", &Tank::_targetPoint)
        .op("Destroy", &Tank::Destroy);
}

void Tank::start() {
    _rb = Ref<Rigidbody>(getComponent<Rigidbody>());
    // A missing list means no turn and a single entry a fixed one: {30} gives the range 30 to 30,
    // {-90, 90} a heading anywhere between.
    float lo = RandomTurnRate.size() > 0 ? RandomTurnRate[0] : 0.f;
    float hi = RandomTurnRate.size() > 1 ? RandomTurnRate[1] : lo;
    transform().rotate(vec3(0, 1, 0), world().random().range(lo, hi), Space::Self);
    if (Entity* fx = DamageFX.get()) fx->setActive(false);
    if (Entity* fx = ExplosionFX.get()) fx->setActive(false);
    _agent = Ref<NavMeshAgent>(getComponent<NavMeshAgent>());
    _waypoints = patrol::sceneWaypoints();
    // Needs _agent and _waypoints, so it comes after both are filled.
    newDestination();
    // The agent moves the tank but must not turn it, or it would compete with the rotation set in
    // update.
    NavAgentControl(true, false);
    callLater("Destroy", TankLifeTime);
}

void Tank::RandomPoint(const vec3& center, float range, vec3& result) {
    result = patrol::randomPoint(world(), _agent.get(), center, range);
}

void Tank::NavAgentControl(bool positionUpdate, bool rotationUpdate) {
    patrol::control(_agent.get(), positionUpdate, rotationUpdate);
}

void Tank::newDestination() { patrol::newDestination(world(), _agent.get(), _waypoints, _targetPoint); }

void Tank::update() {
    NavMeshAgent* agent = _agent.get();
    if (!agent) return;
    const float dt = world().time().deltaTime();
    Transform& t = transform();
    // Each frame closes a share of the remaining angle: a tenth at dt 0.02, all of it from dt 0.2
    // on.
    t.setRotation(slerpClamped(t.rotation(), lookRotationOr(agent->desiredVelocity(), t.rotation()), 5 * dt));
    if (glm::length(t.position() - _targetPoint) < agent->stoppingDistance()) newDestination();
    if (patrol::needsNewPath(*agent)) newDestination();
}

void Tank::onContactEnter(const Collision& collision) {
    takeProjectileHit(*this, collision, Health, _isDead, DamageFX.get(), _rb.get());
}

void Tank::Destroy() {
    if (entity().destroying()) return;
    if (Entity* fx = DamageFX.get()) {
        // A tank that reaches the end of its life time unharmed has no smoke yet, so it is turned
        // on here.
        if (!fx->activeInHierarchy()) fx->setActive(true);
        fx->transform().setParent(nullptr, true);
    }
    if (Entity* fx = ExplosionFX.get()) {
        fx->setActive(true);
        fx->transform().setParent(nullptr, true);
    }
    world().destroy(&entity());
}

} // namespace tf
