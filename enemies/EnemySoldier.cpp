/*
 * Runs a soldier through falling, patrolling and dying, with contacts driving the changes. awake
 * gathers the ragdoll's bodies and colliders, and start puts them to rest, so the lists must be
 * filled first. A ground contact hands movement to the navigation agent, after which update turns
 * the soldier and picks new destinations through the patrol helpers. A projectile contact leads to
 * Dead, which frees the ragdoll and ends in Destroy, the same call the life timer makes.
 */
#include "enemies/EnemySoldier.h"

#include "rules/CombatLog.h"
#include "rules/HitLayer.h"
#include "enemies/Patrol.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace tf {

TF_COMPONENT(EnemySoldier, Component) {
    t.field("Parachute", &EnemySoldier::Parachute)
        .field("Agent", &EnemySoldier::Agent)
        .field("SoldierLifeTime", &EnemySoldier::SoldierLifeTime)
        .field("Anchor", &EnemySoldier::Anchor)
        .field("_waypoints", &EnemySoldier::_waypoints)
        .field("_targetPoint", &EnemySoldier::_targetPoint)
        .field("_isdead", &EnemySoldier::_isdead)
        .op("Dead", &EnemySoldier::Dead)
        .op("Destroy", &EnemySoldier::Destroy);
}

EnemySoldier::EnemySoldier() : _animatorRunHash(Animator::stringToHash("Run")) {}

void EnemySoldier::awake() {
    if (Entity* anchor = Anchor.get()) {
        _bodyPartsRB.clear();
        _bodyPartsCollder.clear();
        for (auto* rb : anchor->getComponentsInChildren<Rigidbody>(true)) _bodyPartsRB.emplace_back(rb);
        for (auto* c : anchor->getComponentsInChildren<Collider>(true)) _bodyPartsCollder.emplace_back(c);
    }
    _animator = Ref<Animator>(getComponent<Animator>());
}

void EnemySoldier::start() {
    if (Anchor) {
        for (size_t i = 0; i < _bodyPartsRB.size(); ++i) {
            // While the soldier lives, the skeleton is held kinematic with its colliders off; Dead
            // reverses both.
            if (Rigidbody* rb = _bodyPartsRB[i].get()) rb->setKinematic(true);
            if (i < _bodyPartsCollder.size())
                if (Collider* c = _bodyPartsCollder[i].get()) c->setEnabled(false);
        }
    }
    _waypoints = patrol::sceneWaypoints();
    // The timer finds its target by the name registered as an op above, so the two strings must
    // match.
    callLater("Destroy", SoldierLifeTime);
}

void EnemySoldier::RandomPoint(const vec3& center, float range, vec3& result) {
    result = patrol::randomPoint(world(), Agent.get(), center, range);
}

void EnemySoldier::NavAgentControl(bool positionUpdate, bool rotationUpdate) {
    patrol::control(Agent.get(), positionUpdate, rotationUpdate);
}

void EnemySoldier::newDestination() { patrol::newDestination(world(), Agent.get(), _waypoints, _targetPoint); }

void EnemySoldier::update() {
    NavMeshAgent* agent = Agent.get();
    Animator* anim = _animator.get();
    if (agent && anim) {
        const double speed = double(agent->speed());
        // An inactive agent with a speed above 0.1 meets neither branch, so Run keeps its last
        // value.
        if (agent->isActiveAndEnabled() && speed > 0.1)
            anim->setBool(_animatorRunHash, true);
        else if (speed < 0.1)
            anim->setBool(_animatorRunHash, false);
    }
    if (!agent) return;
    const float dt = world().time().deltaTime();
    Transform& t = transform();
    // Covers a share of the remaining turn each frame, a tenth at a dt of 0.02, and falls back to
    // the present rotation when the desired velocity gives no direction.
    t.setRotation(slerpClamped(t.rotation(), lookRotationOr(agent->desiredVelocity(), t.rotation()), 5 * dt));
    // Until landing enables the agent, no destination is sought here; land picks the first.
    if (!agent->isActiveAndEnabled()) return;
    if (glm::length(t.position() - _targetPoint) < agent->stoppingDistance()) newDestination();
    if (patrol::needsNewPath(*agent)) newDestination();
}

void EnemySoldier::onContactEnter(const Collision& collision) {
    // Keeps a second projectile from logging another hit and running Dead again.
    if (_isdead) return;
    const std::string layer = otherLayerName(world(), collision);
    if (layer == "Projectile") {
        const vec3 point = collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
        CombatLog::hit(world(), entity(), point, std::nullopt, true);
        Dead();
    }
    else if (layer == "Ground")
        land();
}

void EnemySoldier::land() {
    if (Entity* chute = Parachute.get()) chute->setActive(false);
    // From here the agent moves the soldier: a body still under gravity and contacts would
    // pull it back every physics step and the agent would never get going.
    if (auto* rb = getComponent<Rigidbody>()) rb->setKinematic(true);
    if (NavMeshAgent* a = Agent.get()) a->setEnabled(true);
    if (Animator* anim = _animator.get()) anim->applyRootMotion = true;
    NavAgentControl(true, false);
    newDestination();
}

void EnemySoldier::Dead() {
    _isdead = true;
    if (Entity* chute = Parachute.get(); chute && chute->activeInHierarchy()) chute->setActive(false);
    Entity* anchor = Anchor.get();
    // The skeleton must leave the hierarchy before Destroy below, or it would go with the soldier.
    if (anchor) anchor->transform().setParent(nullptr, true);
    if (NavMeshAgent* a = Agent.get(); a && a->isActiveAndEnabled()) a->setStopped(true);
    // The animator stops before the bodies turn dynamic, so that it does not pose the bones
    // against the physics.
    if (Animator* anim = _animator.get()) anim->setEnabled(false);
    if (anchor)
        for (size_t i = 0; i < _bodyPartsRB.size(); ++i) {
            if (Rigidbody* rb = _bodyPartsRB[i].get()) rb->setKinematic(false);
            if (i < _bodyPartsCollder.size())
                if (Collider* c = _bodyPartsCollder[i].get()) c->setEnabled(true);
        }
    Destroy();
}

// Reached from the timer, this skips Dead, so no ragdoll is released.
void EnemySoldier::Destroy() { world().destroy(&entity()); }

} // namespace tf
