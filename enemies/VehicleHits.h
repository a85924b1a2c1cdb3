#pragma once
// What the enemy vehicles and launchers share: projectile hits counted off their health, and
// the held-key launch timing of the test launchers.
#include "platform/core/Contact.h"
#include "platform/input/Key.h"

namespace tf {

class World;
class Component;
class Entity;
class Rigidbody;

/// Whether a contact came from a projectile (by the physics layer named "Projectile").
bool isProjectile(World& world, const Collision& collision);

/// A projectile contact on a live vehicle costs one point of health; at 0 or less the vehicle
/// is dead: its smoke goes on, gravity takes it, and "Destroy" follows 10 s later. True when
/// the contact counted.
bool takeProjectileHit(Component& vehicle, const Collision& collision, float& health, bool& dead, Entity* smoke,
                       Rigidbody* body);

/// Reads the launch key into `fire`; true when it is held and `nextlaunch` has come, which
/// moves `nextlaunch` on by `rate`.
bool launchDue(World& world, Key key, bool& fire, float& nextlaunch, float rate);

} // namespace tf
