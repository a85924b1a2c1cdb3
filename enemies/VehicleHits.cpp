/*
 * Turns contacts into damage and a held key into timed launches. The callers own the state:
 * health, the dead flag and the next launch time are passed by reference and updated here.
 */
#include "enemies/VehicleHits.h"

#include "rules/CombatLog.h"
#include "rules/HitLayer.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"

namespace tf {

bool isProjectile(World& world, const Collision& collision) {
    return otherLayerName(world, collision) == "Projectile";
}

bool takeProjectileHit(Component& vehicle, const Collision& collision, float& health, bool& dead, Entity* smoke,
                       Rigidbody* body) {
    // Hits on a dead vehicle do not count, so the removal below is scheduled once.
    if (dead || !isProjectile(vehicle.world(), collision)) return false;
    health -= 1;
    const vec3 point = collision.contacts.empty() ? vehicle.transform().position() : collision.contacts.front().point;
    std::optional<vec3> from;
    if (Entity* round = vehicle.world().get(collision.otherBodyEntity)) from = round->transform().position();
    CombatLog::hit(vehicle.world(), vehicle.entity(), point, from, health <= 0);
    if (health > 0) return true;
    dead = true;
    if (smoke) smoke->setActive(true);
    if (body) body->setUseGravity(true);
    vehicle.callLater("Destroy", 10.0f);
    return true;
}

bool launchDue(World& world, Key key, bool& fire, float& nextlaunch, float rate) {
    Input* in = world.input();
    fire = in && in->getKey(key);
    const float now = float(world.time().time());
    if (!fire || now < nextlaunch) return false;
    // Counted from now, so idle time earns no extra launches: due at 5 but fired at 7.3 with rate
    // 1, the next is due at 8.3.
    nextlaunch = now + rate;
    return true;
}

} // namespace tf
