// The PhysicsSystem's step: pushing moves made by code, stepping, pulling bodies back, and
// delivering the step's contacts and trigger entries; and the queries and layer look-ups.
#include "platform/core/Log.h"
#include "platform/core/Prefetch.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace tf {

namespace {
// How many bodies ahead the pull asks for memory.
constexpr size_t kAhead = 4;

// Rays longer than this lose precision in the broadphase; nothing in a level is further away.
constexpr float kMaxRay = 1e6f;

/// Grows `to` to at least `size` events, each new one with room for its points.
void growEvents(std::vector<ContactEvent>& to, size_t size) {
    const size_t had = to.size();
    to.resize(size);
    for (size_t i = had; i < to.size(); ++i)
        to[i].points.reserve(kContactPointRoom);
}

/// Copies the events over the first elements of `to` (which never shrinks, so their point
/// lists keep their room) and returns how many there are.
size_t copyEvents(const std::vector<ContactEvent>& from, std::vector<ContactEvent>& to) {
    if (to.size() < from.size()) growEvents(to, std::max(from.size(), 2 * to.size()));
    std::copy(from.begin(), from.end(), to.begin());
    return from.size();
}

/// One side's view of a pair, filled in place so that its point list keeps its room.
void fillSide(Collision& side, const Collider& self, const Collider& other, const Rigidbody* otherBody,
              EntityId otherOwner, const std::vector<ContactPoint>& points, bool flipNormals) {
    side.collider = self.id();
    side.otherCollider = other.id();
    side.otherBody = otherBody ? otherBody->id() : ComponentId{};
    side.otherEntity = other.entity().id();
    side.otherBodyEntity = otherOwner;
    if (side.contacts.capacity() < kContactPointRoom) side.contacts.reserve(kContactPointRoom);
    side.contacts.assign(points.begin(), points.end());
    if (flipNormals)
        for (ContactPoint& p : side.contacts)
            p.normal = -p.normal;
}
} // namespace

void PhysicsSystem::fixedStep(World&, float dt) {
    sync(true);
    sim_.step(dt);
    ++stats_.steps;
    pullBodies();
    // Copied into lists that keep their elements (and their point lists) from step to step.
    const size_t contacts = copyEvents(sim_.contactEvents(), contacts_);
    const size_t triggers = copyEvents(sim_.triggerEvents(), triggers_);
    for (size_t i = 0; i < contacts; ++i)
        deliver(contacts_[i], false);
    for (size_t i = 0; i < triggers; ++i)
        deliver(triggers_[i], true);
}

void PhysicsSystem::makeEventRoom() {
    constexpr size_t kEventRoom = 16; // new contacts and trigger entries of a busy step
    growEvents(contacts_, kEventRoom);
    growEvents(triggers_, kEventRoom);
}

void PhysicsSystem::syncTransforms() {
    sync(false);
}

void PhysicsSystem::sync(bool full) {
    // Moves by movePosition first: the entity's own pose waits for the step to end.
    for (ComponentId id : movers_)
        if (auto* rb = static_cast<Rigidbody*>(world_.get(id));
            rb && rb->body_ && rb->moving_ && rb->isActiveAndEnabled())
            sim_.setBodyPose(rb->body_, rb->moveTarget_.position, rb->moveTarget_.rotation);
    // Entities moved or re-layered by code. An entry may name an entity gone since, or one
    // whose change this system made itself (a body pulled back): both cost a lookup.
    const std::vector<EntityId>& changed = world_.watchedChanges();
    for (size_t i = 0; i < changed.size(); ++i) { // syncEntity can list more (reparented bodies)
        prefetchChanged(changed, i);
        if (Entity* e = world_.get(changed[i])) syncEntity(*e);
    }
    world_.clearWatchedChanges();
    if (!full) return;
    // Settings and shapes written by reflection.
    for (size_t i = 0; i < dirty_.size(); ++i) {
        Component* k = world_.get(dirty_[i]);
        if (!k) continue;
        if (k->type().isA(typeInfoOf<Rigidbody>())) {
            auto* rb = static_cast<Rigidbody*>(k);
            rb->dirty_ = false;
            pushBodySettings(*rb);
        } else {
            auto* c = static_cast<Collider*>(k);
            c->dirty_ = false;
            if (c->handle_ && c->isActiveAndEnabled()) refreshCollider(*c, false);
        }
    }
    dirty_.clear();
}

void PhysicsSystem::prefetchChanged(const std::vector<EntityId>& changed, size_t i) const {
    // Each link for a nearer entity, so that the one before it has come in by then: the
    // entity, its list of components, the components themselves.
    auto at = [&](size_t ahead) {
        return i + ahead < changed.size() ? world_.get(changed[i + ahead]) : nullptr;
    };
    if (const Entity* e = at(2 * kAhead)) prefetch(e, sizeof(Entity));
    if (const Entity* e = at(kAhead))
        prefetch(e->components().data(), e->components().size() * sizeof(Component*));
    if (const Entity* e = at(1))
        for (const Component* k : e->components())
            prefetch(k, 128);
}

void PhysicsSystem::syncEntity(Entity& e) {
    if (!e.activeInHierarchy()) return; // its body and colliders are out of the simulation
    const uint64_t version = e.transform().version();
    for (Component* k : e.components()) {
        if (!k->enabled()) continue;
        if (k->type().isA(typeInfoOf<Rigidbody>())) {
            auto* rb = static_cast<Rigidbody*>(k);
            // A move made by code: continuous bodies sweep there.
            if (rb->body_ && !rb->moving_ && version != rb->version_) placeBody(*rb, true);
        } else if (k->type().isA(typeInfoOf<Collider>())) {
            auto* c = static_cast<Collider*>(k);
            if (!c->handle_) continue;
            bool moved = version != c->version_;
            // A collider on its body's own entity keeps its place on the body wherever the
            // entity goes (pulled back by this system or moved by code): only a new scale
            // changes it.
            if (moved && c->owner_)
                if (const Rigidbody* owner = bodyOf(*c);
                    owner && &owner->entity() == &e && glm::abs(e.transform().lossyScale()) == c->scale_) {
                    c->version_ = version;
                    moved = false;
                }
            if (moved || e.layer() != c->layer_) refreshCollider(*c, moved);
        }
    }
}

void PhysicsSystem::sortBodies() {
    auto depth = [&](ComponentId id) {
        auto* rb = static_cast<Rigidbody*>(world_.get(id));
        return rb ? rb->depth_ : 0;
    };
    // Insertion keeps equal depths in order like a stable sort, in place (no buffer to allocate)
    // and in one pass over a list that was sorted before a few bodies joined it.
    for (size_t i = 1; i < bodies_.size(); ++i) {
        const ComponentId id = bodies_[i];
        const int d = depth(id);
        size_t j = i;
        for (; j > 0 && depth(bodies_[j - 1]) > d; --j)
            bodies_[j] = bodies_[j - 1];
        bodies_[j] = id;
    }
    bodiesUnsorted_ = false;
}

void PhysicsSystem::pullBodies() {
    // Parents first: placing a parent moves its children's entities with it.
    if (bodiesUnsorted_) sortBodies();
    movers_.clear(); // the step took their moves; each ends below
    size_t kept = 0;
    const size_t count = bodies_.size();
    for (size_t i = 0; i < count; ++i) {
        // Components and entities lie apart in memory: ask for those a few bodies ahead while
        // this one is pulled (a Rigidbody first, then its entity once the Rigidbody is in).
        if (i + 2 * kAhead < count) prefetch(world_.get(bodies_[i + 2 * kAhead]), sizeof(Rigidbody));
        if (i + kAhead < count)
            if (const auto* next = static_cast<const Rigidbody*>(world_.get(bodies_[i + kAhead]))) {
                prefetch(&next->entity(), sizeof(Entity));
                sim_.prefetchBody(next->body_, 0);
            }
        if (i + kAhead / 2 < count)
            if (const auto* next = static_cast<const Rigidbody*>(world_.get(bodies_[i + kAhead / 2])))
                sim_.prefetchBody(next->body_, 1);
        const ComponentId id = bodies_[i];
        auto* rb = static_cast<Rigidbody*>(world_.get(id));
        if (!rb || !rb->body_) {
            if (rb) rb->listed_ = false;
            continue;
        }
        bodies_[kept++] = id;
        const bool moved = rb->moving_;
        rb->moving_ = false;
        if (!rb->isActiveAndEnabled() || (rb->pushed_.kinematic && !moved)) continue;
        Transform& t = rb->transform();
        const Pose p = sim_.bodyPose(rb->body_);
        if (p.position.y < killHeight_ && !rb->pushed_.kinematic && !rb->parked_) park(*rb);
        if (p.position == rb->pulled_.position && p.rotation == rb->pulled_.rotation &&
            t.version() == rb->version_)
            continue; // asleep or resting: leave the entity (and everything that watches it) alone
        // The entity is not listed for the next sync: this system made the move. Those below it
        // are, and their colliders on this body moved with it: no move of theirs to push.
        t.setPositionAndRotationUnlisted(p.position, p.rotation);
        rb->pulled_ = p;
        rb->version_ = t.version();
        if (rb->childColliders_ > 0)
            for (ComponentId cid : rb->colliders_)
                if (auto* c = static_cast<Collider*>(world_.get(cid));
                    c && c->handle_ && &c->entity() != &t.entity())
                    c->version_ = c->transform().version();
    }
    bodies_.resize(kept);
}

Collider* PhysicsSystem::colliderOf(uint64_t userId) const {
    Component* k = world_.get(ComponentId::unpack(userId));
    return k && k->type().isA(typeInfoOf<Collider>()) ? static_cast<Collider*>(k) : nullptr;
}

void PhysicsSystem::deliver(const ContactEvent& e, bool trigger) {
    Collider* a = colliderOf(e.userIdA);
    Collider* b = colliderOf(e.userIdB);
    // A collider whose component went (or whose shape was rebuilt) since the step tells nobody.
    if (!a || !b || a->handle_ != e.colliderA || b->handle_ != e.colliderB) return;
    ++(trigger ? stats_.triggers : stats_.contacts);
    const Rigidbody* bodyA = bodyOf(*a);
    const Rigidbody* bodyB = bodyOf(*b);
    const EntityId entityA = a->entity().id(), entityB = b->entity().id();
    const EntityId ownerA = bodyA ? bodyA->entity().id() : entityA;
    const EntityId ownerB = bodyB ? bodyB->entity().id() : entityB;

    // The event's normals point from B towards A: out of the other collider, into this one.
    Collision& sideA = sides_[0];
    fillSide(sideA, *a, *b, bodyB, ownerB, e.points, false);
    sideA.relativeVelocity = -e.relativeVelocity;
    Collision& sideB = sides_[1];
    fillSide(sideB, *b, *a, bodyA, ownerA, e.points, true);
    sideB.relativeVelocity = e.relativeVelocity;

    // Entities are looked up again before each delivery: a handler may have destroyed them.
    auto tell = [&](EntityId entity, EntityId owner, const Collision& c) {
        if (Entity* x = world_.get(entity)) world_.deliverContact(*x, c, trigger);
        if (owner != entity)
            if (Entity* y = world_.get(owner)) world_.deliverContact(*y, c, trigger);
    };
    tell(entityA, ownerA, sideA);
    tell(entityB, ownerB, sideB);
}

// --- Queries ---------------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsSystem::raycast(const vec3& origin, const vec3& direction, float maxDistance,
                                                 LayerMask mask, bool includeTriggers) {
    if (std::isnan(maxDistance) || maxDistance < 0) return std::nullopt;
    if (autoSync_) syncTransforms();
    return named(
        sim_.raycast(origin, direction, std::min(maxDistance, kMaxRay), mask.value, includeTriggers));
}

std::optional<RaycastHit> PhysicsSystem::segmentCast(const vec3& from, const vec3& to, LayerMask mask,
                                                     bool includeTriggers) {
    if (autoSync_) syncTransforms();
    return named(sim_.segmentCast(from, to, mask.value, includeTriggers));
}

std::optional<RaycastHit> PhysicsSystem::sphereCast(const vec3& from, const vec3& to, float radius, LayerMask mask,
                                                    bool includeTriggers) {
    if (autoSync_) syncTransforms();
    return named(sim_.sphereCast(from, to, radius, mask.value, includeTriggers));
}

std::optional<RaycastHit> PhysicsSystem::named(const std::optional<RayHit>& hit) const {
    if (!hit) return std::nullopt;
    RaycastHit out;
    out.point = hit->point;
    out.normal = hit->normal;
    out.distance = hit->distance;
    if (const Collider* c = colliderOf(hit->userId)) {
        out.collider = c->id();
        out.entity = c->entity().id();
        if (const Rigidbody* rb = bodyOf(*c)) out.rigidbody = rb->id();
    }
    return out;
}

std::vector<Collider*> PhysicsSystem::overlapSphere(const vec3& centre, float radius, LayerMask mask,
                                                    bool includeTriggers) {
    std::vector<Collider*> out;
    overlapSphere(centre, radius, out, mask, includeTriggers);
    return out;
}

void PhysicsSystem::overlapSphere(const vec3& centre, float radius, std::vector<Collider*>& out, LayerMask mask,
                                  bool includeTriggers) {
    out.clear();
    if (!(radius >= 0) || !std::isfinite(radius)) return;
    if (autoSync_) syncTransforms();
    sim_.overlapSphere(centre, radius, overlapIds_, mask.value, includeTriggers);
    for (ColliderId id : overlapIds_) {
        if (id.index >= bySlot_.size() || bySlot_[id.index].handle != id) continue;
        if (Component* c = world_.get(bySlot_[id.index].collider)) out.push_back(static_cast<Collider*>(c));
    }
}

// --- Layers and settings ---------------------------------------------------------------------

LayerMask PhysicsSystem::layerMask(std::initializer_list<std::string_view> names) const {
    return {sim_.layerMask(names)};
}
LayerMask PhysicsSystem::layerMask(const std::vector<std::string>& names) const {
    return {sim_.layerMask(names)};
}
int PhysicsSystem::nameToLayer(std::string_view name) const {
    return sim_.layerIndex(name);
}
const std::string& PhysicsSystem::layerToName(int layer) const {
    return sim_.layers().name(layer);
}
bool PhysicsSystem::layersCollide(int a, int b) const {
    return sim_.layersCollide(a, b);
}
void PhysicsSystem::setLayersCollide(int a, int b, bool collide) {
    sim_.setLayersCollide(a, b, collide);
}
vec3 PhysicsSystem::gravity() const {
    return sim_.gravity();
}
void PhysicsSystem::setGravity(const vec3& g) {
    sim_.setGravity(g);
}
uint64_t PhysicsSystem::stateHash() const {
    return sim_.stateHash();
}

} // namespace tf
