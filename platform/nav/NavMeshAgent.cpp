/*
 * Ties an entity to one agent in the navigation system's crowd. Enabling joins the crowd and
 * stores the system and agent id; disabling, destruction or a replaced crowd clears both, and a
 * flag remembers whether to travel on after the next join. Orders and state queries look the crowd
 * up first and fall back to a stored or neutral answer when the agent is not in it. Each frame,
 * beforeStep hands changed settings and moves made by game code to the crowd, and afterStep copies
 * the simulated position and heading back to the entity.
 */
#include "platform/nav/NavMeshAgent.h"

#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavigationSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tf {

TF_COMPONENT(NavMeshAgent, Component) {
    NavMeshAgent::describe(t);
}

// Being a member lets this name the private fields. Values written through them bypass the
// setters, which is why beforeStep compares the parameters with the last pushed set.
void NavMeshAgent::describe(TypeBuilder<NavMeshAgent>& t) {
    t.field("speed", &NavMeshAgent::speed_)
        .field("acceleration", &NavMeshAgent::acceleration_)
        .field("angularSpeed", &NavMeshAgent::angularSpeed_)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance_)
        .field("radius", &NavMeshAgent::radius_)
        .field("height", &NavMeshAgent::height_)
        .field("avoidance", &NavMeshAgent::avoidance_)
        .field("updatePosition", &NavMeshAgent::updatePosition_)
        .field("updateRotation", &NavMeshAgent::updateRotation_);
    t.op("ResetPath", &NavMeshAgent::resetPath)
        .op("SetStopped", &NavMeshAgent::setStopped)
        .op("SetSpeed", &NavMeshAgent::setSpeed);
}

namespace {

// A parameter left out here would not reach the crowd when it is changed through reflection.
bool sameParams(const NavAgentParams& a, const NavAgentParams& b) {
    return a.speed == b.speed && a.acceleration == b.acceleration && a.angularSpeed == b.angularSpeed &&
           a.stoppingDistance == b.stoppingDistance && a.radius == b.radius && a.height == b.height &&
           a.avoidance == b.avoidance;
}

// Physics and rounding nudge an entity a little; only a move beyond this (or the agent's
// radius) is the game putting it somewhere else.
constexpr float kMinMoveByCode = 0.1f;

} // namespace

// --- Joining and leaving ---------------------------------------------------------------------

NavAgentParams NavMeshAgent::params() const {
    return {speed_, acceleration_, angularSpeed_, stoppingDistance_, radius_, height_, NavAvoidance(avoidance_)};
}

// The id is checked against the current crowd as well, so an id the crowd no longer knows counts
// as being outside it.
NavCrowd* NavMeshAgent::crowd() const {
    if (!system_ || !id_) return nullptr;
    NavCrowd* c = system_->crowd();
    return c && c->contains(id_) ? c : nullptr;
}

void NavMeshAgent::onEnable() {
    join(transform().position());
}

void NavMeshAgent::onDisable() {
    leave();
}

// After onDisable this finds no crowd, so the second leave() does nothing more and keeps resume_
// as it was.
void NavMeshAgent::onDestroy() {
    leave();
}

// Nothing is stored until the system has accepted the agent, so a failed join leaves it outside
// and can be tried again, for example by warp().
bool NavMeshAgent::join(const vec3& position) {
    if (crowd()) return true;
    // Reflection can write any int here, so the range is checked before params() casts it to the
    // enum.
    if (avoidance_ < 0 || avoidance_ > int(NavAvoidance::Fine)) {
        log::warning("navigation: agent ", entity().path(), ": avoidance ", avoidance_,
                     " is not 0, 1, 2 or 3; using 2 (normal)");
        avoidance_ = int(NavAvoidance::Normal);
    }
    NavigationSystem* system = world().system<NavigationSystem>();
    if (!system) {
        if (!quiet_)
            log::warning("navigation: agent ", entity().path(),
                         " is in a world without a navigation system; it does nothing");
        quiet_ = true;
        return false;
    }
    NavAgentId id = system->join(*this, position);
    if (!id) {
        quiet_ = true; // the system said why
        return false;
    }
    system_ = system;
    id_ = id;
    quiet_ = false;
    pushed_ = params();
    NavCrowd& c = *system->crowd();
    // The stop may have been ordered while the agent was outside the crowd, so it is applied again
    // on joining.
    if (stopped_) c.stop(id_);
    // Both branches set written_, giving beforeStep a fresh position to measure later moves from.
    if (updatePosition_)
        placeEntity(c.position(id_));
    else
        written_ = transform().position();
    followedLast_ = updatePosition_;
    if (resume_) c.setDestination(id_, destination_);
    resume_ = false;
    return true;
}

void NavMeshAgent::leave() {
    if (NavCrowd* c = crowd()) {
        // Must be read before the system removes the agent, because the answer comes from the
        // crowd under this id.
        resume_ = onTheWay(*c);
        system_->leave(*this, id_);
    }
    id_ = {};
    system_ = nullptr;
}

// Does the same bookkeeping as leave() but does not ask the system to remove the agent.
void NavMeshAgent::dropCrowd() {
    if (NavCrowd* c = crowd()) resume_ = onTheWay(*c);
    id_ = {};
    system_ = nullptr;
}

bool NavMeshAgent::onTheWay(const NavCrowd& c) const {
    return c.pathPending(id_) || (c.hasPath(id_) && !c.arrived(id_));
}

// --- Orders ----------------------------------------------------------------------------------

bool NavMeshAgent::setDestination(const vec3& target) {
    // Stored even when the request is refused, so destination() can report it outside the crowd.
    // Clearing resume_ keeps a later join from setting off on its own.
    destination_ = target;
    resume_ = false;
    NavCrowd* c = crowd();
    if (!c) {
        if (!quiet_)
            log::warning("navigation: agent ", entity().path(), isActiveAndEnabled() ? "" : " (disabled)",
                         " is not on the navigation mesh; destinations are ignored");
        quiet_ = true;
        return false;
    }
    return c->setDestination(id_, target);
}

vec3 NavMeshAgent::destination() const {
    NavCrowd* c = crowd();
    return c ? c->destination(id_) : destination_;
}

void NavMeshAgent::setStopped(bool stopped) {
    // Kept here as well as in the crowd, so that an order given outside it takes effect in join().
    stopped_ = stopped;
    if (NavCrowd* c = crowd()) {
        if (stopped)
            c->stop(id_);
        else
            c->resume(id_);
    }
}

void NavMeshAgent::resetPath() {
    // Without this, an agent that left the crowd on its way would set off again when it rejoins.
    resume_ = false;
    if (NavCrowd* c = crowd()) c->resetPath(id_);
}

bool NavMeshAgent::warp(const vec3& position) {
    NavCrowd* c = crowd();
    if (!c) {
        // An agent that found no mesh where it was enabled is placed now.
        if (!isActiveAndEnabled()) return false;
        // Cleared before join(), which would otherwise send the agent on to its old destination.
        resume_ = false;
        return join(position);
    }
    if (!c->warp(id_, position)) return false; // the crowd said why
    resume_ = false;
    // placeEntity also updates written_, so beforeStep does not take this jump for a move by game
    // code.
    if (updatePosition_) placeEntity(c->position(id_));
    return true;
}

// --- State -----------------------------------------------------------------------------------

bool NavMeshAgent::pathPending() const {
    NavCrowd* c = crowd();
    return c && c->pathPending(id_);
}
bool NavMeshAgent::pathStale() const {
    NavCrowd* c = crowd();
    return c && c->pathStale(id_);
}
bool NavMeshAgent::hasPath() const {
    NavCrowd* c = crowd();
    return c && c->hasPath(id_);
}
NavPathStatus NavMeshAgent::pathStatus() const {
    NavCrowd* c = crowd();
    return c ? c->pathStatus(id_) : NavPathStatus::Invalid;
}
float NavMeshAgent::remainingDistance() const {
    NavCrowd* c = crowd();
    // Infinity keeps a test such as "remaining distance below 1" from passing for an agent that is
    // going nowhere.
    return c ? c->remainingDistance(id_) : std::numeric_limits<float>::infinity();
}
vec3 NavMeshAgent::desiredVelocity() const {
    NavCrowd* c = crowd();
    return c ? c->desiredVelocity(id_) : vec3(0.f);
}
vec3 NavMeshAgent::velocity() const {
    NavCrowd* c = crowd();
    return c ? c->velocity(id_) : vec3(0.f);
}
vec3 NavMeshAgent::nextPosition() const {
    NavCrowd* c = crowd();
    return c ? c->position(id_) : transform().position();
}
bool NavMeshAgent::isOnNavMesh() const {
    return crowd() != nullptr;
}

// --- Settings --------------------------------------------------------------------------------

void NavMeshAgent::pushParams(NavCrowd& c) {
    // Keeps the values as set, not as clamped by the crowd, so an out-of-range value is pushed
    // once and not again each frame.
    pushed_ = params();
    c.setParams(id_, pushed_); // out-of-range values are logged and clamped there
}

void NavMeshAgent::setSpeed(float speed) {
    speed_ = speed;
    if (NavCrowd* c = crowd()) pushParams(*c);
}
void NavMeshAgent::setAcceleration(float acceleration) {
    acceleration_ = acceleration;
    if (NavCrowd* c = crowd()) pushParams(*c);
}
void NavMeshAgent::setAngularSpeed(float degreesPerSecond) {
    angularSpeed_ = degreesPerSecond;
    if (NavCrowd* c = crowd()) pushParams(*c);
}
void NavMeshAgent::setStoppingDistance(float distance) {
    stoppingDistance_ = distance;
    if (NavCrowd* c = crowd()) pushParams(*c);
}

// --- The frame -------------------------------------------------------------------------------

void NavMeshAgent::placeEntity(const vec3& position) {
    transform().setPosition(position);
    // Read back instead of copying `position`, since the transform may round it and beforeStep
    // compares against what the transform returns.
    written_ = transform().position();
}

void NavMeshAgent::beforeStep(NavCrowd& c) {
    if (!sameParams(params(), pushed_)) pushParams(c);
    if (updatePosition_) {
        const vec3 at = transform().position();
        // The threshold is the larger of the radius and 0.1: radius 0.5 ignores a nudge of 0.3,
        // which afterStep then overwrites with the agent's position, while a jump of 0.6 warps the
        // agent.
        if (!followedLast_) {
            written_ = at; // just switched on: the entity goes to the agent, not the other way
        } else if (glm::distance(at, written_) > std::max(radius_, kMinMoveByCode)) {
            // Put somewhere else by code: the agent goes there and carries on.
            const bool going = onTheWay(c);
            // Read before the warp, which drops the path. If the warp is refused, afterStep puts
            // the entity back on the agent.
            const vec3 target = c.destination(id_);
            if (c.warp(id_, at) && going) c.setDestination(id_, target);
            written_ = at;
        }
    }
    followedLast_ = updatePosition_;
}

void NavMeshAgent::afterStep(NavCrowd& c, float dt) {
    if (updatePosition_) placeEntity(c.position(id_));
    if (updateRotation_) {
        const vec3 v = c.velocity(id_);
        // Below about 0.001 units per second the direction is mostly noise, so a halted agent
        // keeps its heading.
        if (v.x * v.x + v.z * v.z > 1e-6f) {
            const vec3 f = transform().forward();
            // Yaw is 0 facing +z and 90 facing +x, matching the rotation about +y below. That
            // rotation is built from yaw alone, so pitch and roll on the entity are lost.
            float yaw = glm::degrees(std::atan2(f.x, f.z));
            float turned = c.turnHeading(id_, yaw, dt);
            transform().setRotation(glm::angleAxis(glm::radians(turned), vec3(0, 1, 0)));
        }
    }
}

} // namespace tf
