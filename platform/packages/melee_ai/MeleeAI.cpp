/*
 * Steers a melee fighter by writing movement, heading and attack orders into the control of the
 * ThirdPersonController on the same entity. Each update() clears the movement orders, looks for a
 * target when a look is due, and lets the current state (Idle, Patrol, Chase or Attack) write new
 * ones. keepApart() then bends them away from crowding bodies, so it has to run after steering and
 * facing have set the heading. State changes go through enter(), which also drops the old path and
 * restarts the stuck timer. A swing outlives its state: its blow is timed by blowAt_ and struck at
 * the end of update().
 */
#include "platform/packages/melee_ai/MeleeAI.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/nav/NavPathCorners.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/packages/character/ThirdPersonController.h"
#include "platform/packages/melee_ai/MeleeSpacing.h"
#include "platform/packages/melee_ai/MeleeStrike.h"
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

namespace tf {

TF_COMPONENT(MeleeAI, Component) {
    using C = MeleeAI;
    // The quoted names are the keys the fields are known by outside the code, so renaming one
    // breaks whatever refers to it. State written at run time, such as currentState and target, is
    // registered beside the settings.
    t.field("targetTags", &C::targetTags)
        .field("viewDistance", &C::viewDistance)
        .field("viewAngle", &C::viewAngle)
        .field("senseDistance", &C::senseDistance)
        .field("eyeHeight", &C::eyeHeight)
        .field("targetHeight", &C::targetHeight)
        .field("sightLayers", &C::sightLayers)
        .field("memoryTime", &C::memoryTime)
        .field("perceptionInterval", &C::perceptionInterval)
        .field("waypoints", &C::waypoints)
        .field("patrolRadius", &C::patrolRadius)
        .field("idleTimeMin", &C::idleTimeMin)
        .field("idleTimeMax", &C::idleTimeMax)
        .field("patrolInput", &C::patrolInput)
        .field("chaseInput", &C::chaseInput)
        .field("arriveDistance", &C::arriveDistance)
        .field("cornerRadius", &C::cornerRadius)
        .field("repathInterval", &C::repathInterval)
        .field("attackDistance", &C::attackDistance)
        .field("attackInterval", &C::attackInterval)
        .field("attackHitDelay", &C::attackHitDelay)
        .field("attackReach", &C::attackReach)
        .field("attackRadius", &C::attackRadius)
        .field("personalSpace", &C::personalSpace)
        .field("attackDamage", &C::attackDamage)
        .field("attackForce", &C::attackForce)
        .field("hitLayers", &C::hitLayers)
        .field("currentState", &C::currentState)
        .field("isChasing", &C::isChasing)
        .field("isAttacking", &C::isAttacking)
        .field("target", &C::target)
        .field("blowsLanded", &C::blowsLanded);
    // Callable by name; it takes no argument, so the handler is not told who struck.
    t.op("OnHit", &C::OnHit);
}

namespace {

// Height is left out, so a slope or step does not keep a walker from arriving; callers that care
// about height test it separately.
float flatDistance(const vec3& a, const vec3& b) {
    return glm::length(vec2(a.x - b.x, a.z - b.z));
}

// Degrees from +Z towards +X: (0,0,1) gives 0 and (1,0,0) gives 90. keepApart() builds its forward
// vector by the same convention.
float yawOf(const vec3& d) {
    return glm::degrees(std::atan2(d.x, d.z));
}

// How far a target may stand above or below to be within a swing.
constexpr float kSwingHeight = 2.5f;
// Going nowhere for this long while walking means stuck.
constexpr float kStuckTime = 2.5f;
constexpr float kStuckDistance = 0.75f;

} // namespace

// Looks the controller up once and keeps a reference. The entity check rejects a cached reference
// that belongs to another entity's body. May return null: update() tests for that before it calls
// the helpers that dereference the result.
ThirdPersonController* MeleeAI::body() const {
    if (ThirdPersonController* b = body_.get(); b && &b->entity() == &entity()) return b;
    ThirdPersonController* b = getComponent<ThirdPersonController>();
    body_ = Ref<ThirdPersonController>(b);
    return b;
}

vec3 MeleeAI::eye() const {
    return transform().position() + vec3(0, eyeHeight, 0);
}

vec3 MeleeAI::aimPoint(const Entity& t) const {
    return t.transform().position() + vec3(0, targetHeight, 0);
}

// Where the body stands now becomes the centre of its patrols when no waypoint is set.
void MeleeAI::start() {
    reservePathCorners(corners_);
    home_ = transform().position();
    const float now = float(world().time().time());
    // Spread the looks of a crowd over the interval rather than all in one frame.
    nextPerception_ = now + world().random().value() * perceptionInterval;
    enter(MeleeState::Idle, now);
}

// Without clearing the control, the body would keep the last orders written to it. Resetting
// blowAt_ cancels a blow that is still on its way, so it does not land after re-enabling.
void MeleeAI::onDisable() {
    if (ThirdPersonController* b = body()) b->control().clear();
    isChasing = isAttacking = false;
    blowAt_ = -1;
}

// Compares full 3D distance between entity positions; sight is not considered. Returns null when
// nothing tagged lies within the limit, which itself still counts as inside.
Entity* MeleeAI::nearestTarget(float within) const {
    const vec3 at = transform().position();
    Entity* best = nullptr;
    float bestDistance = within;
    for (const std::string& tag : targetTags)
        for (Entity* e : world().findAllWithTag(tag)) {
            float d = glm::distance(at, e->transform().position());
            if (d <= bestDistance) {
                best = e;
                bestDistance = d;
            }
        }
    return best;
}

// Tests distance, then angle, then the sight line, cheapest first. Within senseDistance the angle
// is skipped, so a target close behind is noticed, but a wall still hides it.
bool MeleeAI::canSee(Entity& t) const {
    const vec3 from = eye();
    const vec3 to = aimPoint(t);
    const float distance = glm::distance(from, to);
    if (distance > viewDistance) return false;
    if (distance > senseDistance) {
        vec3 f = transform().forward();
        // Looking straight up or down leaves no flat direction to normalize, so +Z stands in.
        vec2 facing = glm::length(vec2(f.x, f.z)) > 1e-5f ? glm::normalize(vec2(f.x, f.z)) : vec2(0, 1);
        vec2 towards(to.x - from.x, to.z - from.z);
        if (glm::length(towards) > 1e-5f) {
            float cosine = std::clamp(glm::dot(facing, glm::normalize(towards)), -1.f, 1.f);
            // viewAngle is the full cone: 120 allows 60 degrees to either side.
            if (glm::degrees(std::acos(cosine)) > viewAngle * 0.5f) return false;
        }
    }
    PhysicsSystem* physics = Physics::system(world());
    // With no physics there is nothing to block the view, so distance and angle decide alone.
    if (!physics) return true;
    // The first thing on the sight line decides; parts of this body itself are looked past.
    vec3 start = from;
    // Four casts at most: a line still inside this body's own parts after that counts as blocked.
    for (int i = 0; i < 4; ++i) {
        auto hit = physics->segmentCast(start, to, sightLayers, false);
        if (!hit) return true;
        Entity* e = world().get(hit->entity);
        if (!e || isWithin(e, &t)) return true;
        if (!isWithin(e, &entity())) return false;
        // Steps just past the surface hit, so the next cast does not start on it and report it
        // again.
        start = hit->point + glm::normalize(to - from) * 0.05f;
    }
    return false;
}

// Tests the nearest candidate alone: if that one is hidden, a visible one farther off goes
// unnoticed until a later look. A sighting during Chase or Attack refreshes the target and the
// memory without changing state.
void MeleeAI::perceive(float now) {
    nextPerception_ = now + perceptionInterval;
    // The search measures from position to position, canSee() from eye to aim point. Adding both
    // heights keeps the search from dropping a target that canSee() would still accept.
    Entity* seen = nearestTarget(viewDistance + targetHeight + eyeHeight);
    if (!seen || !canSee(*seen)) return;
    target = EntityRef(seen);
    lastSeen_ = now;
    lastSeenAt_ = seen->transform().position();
    if (currentState == MeleeState::Idle || currentState == MeleeState::Patrol) enter(MeleeState::Chase, now);
}

// Being hit reveals the nearest target without any sight test, out to twice the view distance: 30
// for a viewDistance of 15. It counts as a sighting, so the chase lasts at least memoryTime while
// that target stays active.
void MeleeAI::OnHit() {
    Entity* t = nearestTarget(2 * viewDistance);
    if (!t) return;
    const float now = float(world().time().time());
    target = EntityRef(t);
    lastSeen_ = now;
    lastSeenAt_ = t->transform().position();
    if (currentState == MeleeState::Idle || currentState == MeleeState::Patrol) enter(MeleeState::Chase, now);
}

// Clearing the corners makes the next steer() plan afresh, and the stuck timer starts again from
// here. Swing times are left alone, so leaving and re-entering Attack does not shorten the wait
// between swings.
void MeleeAI::enter(MeleeState s, float now) {
    currentState = s;
    corners_.clear();
    sincePlan_ = 1e9f;
    progressFrom_ = transform().position();
    progressSince_ = now;
    // The inner max keeps the range valid when idleTimeMax is set below idleTimeMin; the wait is
    // then idleTimeMin.
    if (s == MeleeState::Idle) stateUntil_ = now + world().random().range(idleTimeMin, std::max(idleTimeMin, idleTimeMax));
}

void MeleeAI::plan(const vec3& to) {
    const vec3 from = transform().position();
    // Steering begins at the second corner. A path with fewer than two leaves next_ past the end,
    // and steer() then heads straight for the goal.
    next_ = 1;
    sincePlan_ = 0;
    plannedTo_ = to;
    pathCorners(world(), from, to, corners_);
}

// Returns true once within `stop` of the goal, writing no movement. A stop of 0 can never be
// reached, so the caller must end such a walk itself.
bool MeleeAI::steer(const vec3& goal, float input, float stop) {
    const vec3 pos = transform().position();
    if (flatDistance(pos, goal) < stop) return true;
    sincePlan_ += world().time().deltaTime();
    const float moved = flatDistance(plannedTo_, goal);
    // A goal that moved 3 is replanned at once, one that moved 1 waits for repathInterval, and one
    // that stands still is refreshed after 4 seconds.
    if (corners_.empty() || moved > 2.f || (sincePlan_ >= repathInterval && moved > 0.5f) || sincePlan_ > 4.f)
        plan(goal);
    while (next_ + 1 < int(corners_.size()) && flatDistance(pos, corners_[size_t(next_)]) < cornerRadius) ++next_;
    const vec3 aim = next_ < int(corners_.size()) ? corners_[size_t(next_)] : goal;
    vec3 d = aim - pos;
    if (glm::length(vec2(d.x, d.z)) < 1e-3f) return false;
    CharacterControl& c = body()->control();
    // Movement is relative to the heading: all of it goes forward, and the yaw points forward at
    // the corner.
    c.move = vec2(0, input);
    c.referenceYaw = yawOf(d);
    return false;
}

// Adds a push to the movement already ordered this frame. With no push worth making it returns
// early and leaves the orders, strafe included, untouched.
void MeleeAI::keepApart(Entity* t) {
    ThirdPersonController* b = body();
    const vec3 pos = transform().position();
    vec2 push(0.0f);
    // Away from the others of its kind that crowd it, harder the closer they are...
    if (!spacing_) {
        // Bodies of one world share where they all stand: the first to ask files it.
        world().findComponents(others_);
        for (MeleeAI* o : others_)
            if (o->spacing_) spacing_ = o->spacing_;
        if (!spacing_) spacing_ = std::make_shared<MeleeSpacing>();
    }
    spacing_->near(*this, spacingSlot_, others_);
    for (MeleeAI* o : others_) {
        vec3 d = pos - o->transform().position();
        float len = glm::length(vec2(d.x, d.z));
        if (len >= personalSpace) continue;
        vec2 away = len > 1e-3f ? vec2(d.x, d.z) / len : vec2(std::sin(float(next_) + len), std::cos(float(next_)));
        // Fades linearly: with a personalSpace of 1, a neighbour at 0.25 pushes with 0.75 and one
        // at the edge with nothing. A personalSpace of 0 skips everybody above, so this never
        // divides by zero.
        push += away * (1 - len / personalSpace);
    }
    // ...and off a target it stands too close to: it strikes from its own distance, and a
    // player walking away is never held in a ring of bodies.
    if (t) {
        vec3 d = pos - t->transform().position();
        float len = glm::length(vec2(d.x, d.z));
        // Stays inside attackDistance so that backing off does not carry it out of range: 2 gives
        // 1.6, and 0.5 gives 0.3. At 0.2 or less there is no push.
        float keep = std::min(attackDistance * 0.8f, attackDistance - 0.2f);
        if (len < keep && len > 1e-3f) push += vec2(d.x, d.z) / len * (1 - len / keep) * 1.5f;
    }
    if (glm::length(push) < 1e-3f) return;
    CharacterControl& c = b->control();
    // The movement is read against the reference heading: turn the push into that frame.
    const float y = glm::radians(c.referenceYaw);
    // Pairs hold world x and z. At a yaw of 90 forward is (1,0) and right is (0,-1), so a push
    // along +X comes out as plain forward movement.
    const vec2 fwd(std::sin(y), std::cos(y)), right(std::cos(y), -std::sin(y));
    vec2 world2 = right * c.move.x + fwd * c.move.y + push;
    // Capped at full input, so a push cannot make a running body faster.
    if (glm::length(world2) > 1) world2 = glm::normalize(world2);
    c.move = vec2(glm::dot(world2, right), glm::dot(world2, fwd));
    // Pushed sideways or back it keeps facing where it meant to, as a strafing body does.
    c.strafe = true;
}

void MeleeAI::face(const vec3& at) {
    vec3 d = at - transform().position();
    if (glm::length(vec2(d.x, d.z)) < 1e-3f) return;
    CharacterControl& c = body()->control();
    c.strafe = true; // a strafing body faces the reference heading
    c.referenceYaw = yawOf(d);
}

// Sets goal_ to a random spot around a random living waypoint, or around home_ when there is none.
// If five tries find no walkable spot, the centre itself is used.
void MeleeAI::pickPatrolPoint() {
    Random& rng = world().random();
    vec3 centre = home_;
    float spread = patrolRadius;
    std::vector<Entity*> points;
    for (const EntityRef& w : waypoints)
        if (Entity* e = w.get()) points.push_back(e);
    if (!points.empty()) {
        centre = points[size_t(rng.range(0, int(points.size())))]->transform().position();
        spread = 2;
    }
    for (int i = 0; i < 5; ++i) {
        float a = rng.range(0.f, glm::two_pi<float>());
        // The square root spreads points evenly over the disc: a quarter of them fall within half
        // the radius, matching its share of the area. Without it they would bunch at the centre.
        float r = spread * std::sqrt(rng.value());
        vec3 candidate = centre + vec3(r * std::cos(a), 0, r * std::sin(a));
        if (!world().system<NavigationSystem>()) {
            goal_ = candidate;
            return;
        }
        NavPoint p = NavigationSystem::samplePosition(world(), candidate, 2.f);
        if (p.found) {
            goal_ = p.point;
            return;
        }
    }
    goal_ = centre;
}

void MeleeAI::updateAttack(Entity& t, float now) {
    const vec3 pos = transform().position();
    const vec3 at = t.transform().position();
    face(at);
    const bool swinging = now < swingEnd_;
    // The extra 0.8 stops flicker between states: with an attackDistance of 2 it attacks from 2
    // but gives chase again beyond 2.8. A swing under way is finished first.
    if ((flatDistance(pos, at) > attackDistance + 0.8f || std::abs(at.y - pos.y) > kSwingHeight) && !swinging) {
        enter(MeleeState::Chase, now);
        return;
    }
    if (now < nextSwing_) return;
    // Swing only once turned towards the target.
    vec3 f = transform().forward();
    vec2 facing(f.x, f.z), towards(at.x - pos.x, at.z - pos.z);
    if (glm::length(facing) > 1e-5f && glm::length(towards) > 1e-5f &&
        glm::dot(glm::normalize(facing), glm::normalize(towards)) < std::cos(glm::radians(40.f)))
        return;
    ThirdPersonController* b = body();
    b->control().attack = true;
    nextSwing_ = now + attackInterval;
    blowAt_ = now + attackHitDelay;
    // Lasts at least until the blow is due, so a long attackHitDelay cannot outlast the swing.
    swingEnd_ = now + std::max(attackHitDelay, b->attackDuration);
}

// Strikes along the body's facing at the moment of the blow, not at the target, so a target that
// moved away can be missed. The count rises by one per blow that connects, however many it hits.
void MeleeAI::strike() {
    MeleeBlow blow;
    blow.origin = transform().position() + vec3(0, eyeHeight * 0.75f, 0);
    blow.direction = transform().forward();
    blow.reach = attackReach;
    blow.radius = attackRadius;
    blow.damage = attackDamage;
    blow.force = attackForce;
    blow.mask = hitLayers;
    if (meleeStrike(world(), blow, &entity(), struck_) > 0) ++blowsLanded;
}

void MeleeAI::update() {
    ThirdPersonController* b = body();
    if (!b) return;
    const float now = float(world().time().time());
    CharacterControl& c = b->control();
    c.move = vec2(0);
    c.strafe = c.sprint = false;
    // Orders are already zeroed, so a locked body stands still. Everything below waits too:
    // looking, state changes and a pending blow.
    if (b->lockMovement) return;

    if (now >= nextPerception_) perceive(now);
    Entity* t = target.get();
    if (t && !t->activeInHierarchy()) {
        target = EntityRef();
        t = nullptr;
    }

    switch (currentState) {
    case MeleeState::Idle:
        if (now >= stateUntil_) {
            pickPatrolPoint();
            enter(MeleeState::Patrol, now);
        }
        break;
    case MeleeState::Patrol:
        if (steer(goal_, patrolInput, arriveDistance)) enter(MeleeState::Idle, now);
        break;
    case MeleeState::Chase: {
        // A lost target is given up here. In Attack the memory is not checked; distance ends that
        // state instead.
        if (!t || now - lastSeen_ > memoryTime) {
            target = EntityRef();
            enter(MeleeState::Idle, now);
            break;
        }
        const vec3 pos = transform().position();
        const vec3 at = t->transform().position();
        if (flatDistance(pos, at) <= attackDistance && std::abs(at.y - pos.y) <= kSwingHeight) {
            enter(MeleeState::Attack, now);
            break;
        }
        // In sight it runs at the target; out of sight to where it was last seen.
        const bool inSight = now - lastSeen_ <= perceptionInterval * 2;
        // Once it reaches the last seen spot it stands there until it sees the target again or
        // memoryTime runs out.
        steer(inSight ? at : lastSeenAt_, chaseInput, inSight ? 0.f : arriveDistance);
        break;
    }
    case MeleeState::Attack:
        // With the target gone, the swing is played out before it goes idle.
        if (!t && now >= swingEnd_) {
            enter(MeleeState::Idle, now);
            break;
        }
        if (t) updateAttack(*t, now);
        break;
    }

    // Walking and getting nowhere: a new patrol point, or a fresh path for the chase.
    if (currentState == MeleeState::Patrol || currentState == MeleeState::Chase) {
        if (now - progressSince_ > kStuckTime) {
            const bool stuck = flatDistance(transform().position(), progressFrom_) < kStuckDistance;
            progressFrom_ = transform().position();
            progressSince_ = now;
            if (stuck && currentState == MeleeState::Patrol) enter(MeleeState::Idle, now);
            // Empty corners force steer() to plan again on the next frame.
            if (stuck && currentState == MeleeState::Chase) corners_.clear();
        }
    }

    keepApart(t);

    // Outside the switch, so a blow still lands if the state changed after the swing began.
    // Resetting blowAt_ to -1, meaning none pending, gives one blow per swing.
    if (blowAt_ >= 0 && now >= blowAt_) {
        blowAt_ = -1;
        strike();
    }
    isChasing = currentState == MeleeState::Chase;
    // Follows the swing rather than the state: it reads false while waiting in Attack for the next
    // swing.
    isAttacking = now < swingEnd_;
}

} // namespace tf
