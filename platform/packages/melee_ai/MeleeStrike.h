#pragma once
// A close-range blow (a punch, a kick, a swing): whatever bullet receivers stand in a sphere in
// front of the striker take it as a bullet hit from the striker's position, with the blow's
// damage and force along its direction. Each struck hierarchy takes the blow once, on the
// receiver nearest the blow's centre; the striker's own hierarchy is never struck.
#include "platform/core/Handle.h"
#include "platform/core/Hierarchy.h"
#include "platform/core/Ref.h"
#include "platform/core/Math.h"

#include <vector>

namespace tf {

class World;
class Entity;
class BulletHitReceiver;

struct MeleeBlow {
    vec3 origin{0.f};        // where the blow starts (the striker's chest)
    vec3 direction{0, 0, 1}; // where it goes; made unit and level here
    float reach = 2.f;       // how far ahead of the origin it lands, m
    float radius = 0.8f;     // how wide, m
    int damage = 10;
    int force = 50;
    LayerMask mask{~0u}; // layers of the colliders it can strike
};

struct MeleeTarget {
    BulletHitReceiver* receiver = nullptr;
    Entity* struck = nullptr; // the collider's entity
    ComponentId collider;
    vec3 point{0.f};
};

/// The receivers the blow would strike into `out` (emptied first; a striker keeps one list, so
/// blows in play allocate nothing), nearest first, one per struck root entity.
void meleeTargets(World& world, const MeleeBlow& blow, const Entity* striker, std::vector<MeleeTarget>& out);

/// Lands the blow on meleeTargets(), listed in `targets`; returns how many receivers took it.
int meleeStrike(World& world, const MeleeBlow& blow, const Entity* striker,
                std::vector<MeleeTarget>& targets);

} // namespace tf
