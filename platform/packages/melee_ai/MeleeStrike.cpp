#include "platform/packages/melee_ai/MeleeStrike.h"

#include "platform/core/Entity.h"
#include "platform/core/Hierarchy.h"
#include "platform/core/World.h"
#include "platform/packages/ballistics/BulletHitReceiver.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

#include <algorithm>

namespace tf {

namespace {

vec3 levelDirection(const vec3& d) {
    vec3 flat(d.x, 0, d.z);
    float len = glm::length(flat);
    return len > 1e-5f ? flat / len : vec3(0, 0, 1);
}

BulletHitReceiver* receiverAbove(Entity* e) {
    for (; e; e = e->transform().parent())
        if (auto* r = e->getComponent<BulletHitReceiver>()) return r->isActiveAndEnabled() ? r : nullptr;
    return nullptr;
}

} // namespace

void meleeTargets(World& world, const MeleeBlow& blow, const Entity* striker, std::vector<MeleeTarget>& out) {
    out.clear();
    const vec3 dir = levelDirection(blow.direction);
    const float half = std::max(blow.reach, 0.f) * 0.5f;
    const vec3 centre = blow.origin + dir * half;
    struct Found {
        MeleeTarget target;
        Entity* root;
        float distance;
    };
    // Kept from blow to blow: nothing below runs game code, so no blow starts while one is listed.
    thread_local std::vector<Collider*> touched;
    thread_local std::vector<Found> found;
    found.clear();
    Physics::overlapSphere(world, centre, half + std::max(blow.radius, 0.f), touched, blow.mask);
    for (Collider* c : touched) {
        Entity* e = &c->entity();
        if (!e->activeInHierarchy() || (striker && isWithin(e, striker))) continue;
        BulletHitReceiver* r = receiverAbove(e);
        if (!r) continue;
        const vec3 at = e->transform().transformPoint(c->center());
        // Only what stands ahead of the striker: a blow does not land behind its back.
        if (glm::dot(vec3(at.x - blow.origin.x, 0, at.z - blow.origin.z), dir) < 0) continue;
        Entity* root = rootOf(e);
        float d = glm::distance(at, centre);
        auto same = std::find_if(found.begin(), found.end(), [&](const Found& f) { return f.root == root; });
        // The point of impact: on the way to the part, no further than the blow reaches.
        vec3 toPart = at - blow.origin;
        float len = glm::length(toPart);
        vec3 point = len > blow.reach && len > 1e-5f ? blow.origin + toPart * (blow.reach / len) : at;
        Found f{{r, e, c->id(), point}, root, d};
        if (same == found.end())
            found.push_back(f);
        else if (d < same->distance)
            *same = f;
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.distance < b.distance; });
    for (auto& f : found) out.push_back(f.target);
}

int meleeStrike(World& world, const MeleeBlow& blow, const Entity* striker,
                std::vector<MeleeTarget>& targets) {
    const vec3 dir = levelDirection(blow.direction);
    int n = 0;
    meleeTargets(world, blow, striker, targets);
    for (const MeleeTarget& t : targets) {
        // A receiver removed by an earlier one's handling (a shared death) is skipped.
        if (!world.get(t.struck->id())) continue;
        Bullet b;
        b.origin = blow.origin;
        b.position = t.point;
        b.forward = dir;
        b.velocity = dir;
        b.damage = blow.damage;
        b.hitForce = blow.force;
        if (striker) b.shooter = striker->id();
        BulletHit hit;
        hit.point = t.point;
        hit.normal = -dir;
        hit.entity = t.struck->id();
        hit.collider = t.collider;
        t.receiver->onBulletHit(hit, b);
        ++n;
    }
    return n;
}

} // namespace tf
