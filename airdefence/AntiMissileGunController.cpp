/*
 * Aims and fires a two-pivot gun in one fixed chain per physics step: LeadTarget works out
 * predictedTargetPosition, HorizontalRotation and VerticalRotation turn the pivots toward it, and
 * Fire shoots there once VerticalRotation has set IsAiming. The order matters, since the later
 * stages build on what the earlier ones left behind. start() clears the target, checks the
 * authored references and prepares the pool and effects; AntiMissileGunScanner writes the target
 * afterwards.
 */
#include "airdefence/AntiMissileGunController.h"

#include "airdefence/AimMath.h"
#include "airdefence/AntiMissileProjectile.h"
#include "airdefence/PoolManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>

namespace tf {

TF_COMPONENT(AntiMissileGunController, Component) {
    using C = AntiMissileGunController;
    t.field("HorizontalPivot", &C::HorizontalPivot)
        .field("VerticalPivot", &C::VerticalPivot)
        .field("HorizontalRotationLimit", &C::HorizontalRotationLimit)
        .field("RightRotationLimit", &C::RightRotationLimit)
        .field("LeftRotationLimit", &C::LeftRotationLimit)
        .field("VerticalRotationLimit", &C::VerticalRotationLimit)
        .field("UpwardsRotationLimit", &C::UpwardsRotationLimit)
        .field("DownwardsRotationLimit", &C::DownwardsRotationLimit)
        .field("TurnSpeed", &C::TurnSpeed)
        .field("UsePooling", &C::UsePooling)
        .field("FireRate", &C::FireRate)
        .field("ProjectileSpeed", &C::ProjectileSpeed)
        .field("ProjectileCount", &C::ProjectileCount)
        .field("ProjectileTemplate", &C::ProjectileTemplate)
        .field("Efficiency", &C::Efficiency)
        .field("Barrel", &C::Barrel)
        .field("target", &C::target)
        .field("predictedTargetPosition", &C::predictedTargetPosition)
        .field("ShootFX", &C::ShootFX)
        .field("BulletShellFX", &C::BulletShellFX)
        .field("targetlastPosition", &C::targetlastPosition)
        .field("nextFireAllowed", &C::nextFireAllowed)
        .field("IsAiming", &C::IsAiming);
    t.op("Fire", &C::Fire).op("StopBulletShellEffect", &C::StopBulletShellEffect);
}

namespace {

/// The effect's particle system, stopped, or none.
Ref<ParticleSystem> fetchStopped(const EntityRef& effect) {
    Entity* e = effect.get();
    if (!e) return {};
    // Activated so that a later play() can be seen, then stopped so that nothing shows before the
    // first volley.
    e->setActive(true);
    auto* ps = e->getComponent<ParticleSystem>();
    if (ps) ps->stop();
    return Ref<ParticleSystem>(ps);
}

} // namespace

void AntiMissileGunController::start() {
    target = {};
    if (!HorizontalPivot || !VerticalPivot) {
        log::warning("There is no pivot found, Please drag your pivots into this script");
        return;
    }
    if (Barrel.empty()) {
        log::warning("There is no Barrel found, Please drag your pivots into this script");
        return;
    }
    if (!ProjectileTemplate) {
        log::warning("There is no projectile template found on '", entity().path(),
                     "', Please drag a projectile template into this script");
        return;
    }
    if (UsePooling) {
        PoolManager* pool = PoolManager::instance();
        if (!pool) {
            log::warning("There is no pool manager in the scene for '", entity().path(),
                         "', Please create an entity with the PoolManager component");
            return;
        }
        // The template was checked above because it is dereferenced here; the pool has to exist
        // before a volley asks ReuseObject for a round.
        pool->CreatePool(*ProjectileTemplate.get(), kPoolSize);
    }
    if (BulletShellFX) bulletShellFX_PS = fetchStopped(BulletShellFX);
    if (ShootFX) shootFX_PS = fetchStopped(ShootFX);
}

void AntiMissileGunController::fixedUpdate() {
    LeadTarget();
    HorizontalRotation();
    VerticalRotation();
    Fire();
}

void AntiMissileGunController::LeadTarget() {
    Entity* t = target.get();
    if (!t) return;
    const float dt = world().time().fixedDeltaTime();
    const vec3 p = t->transform().position();
    const vec3 v = (p - targetlastPosition) / dt;
    // At least 2, so that a ProjectileSpeed of 0 does not divide by zero.
    const float s = std::max(ProjectileSpeed, 2.f);
    const vec3 root = transform().position();
    const vec3 lead = v * (Efficiency / 4.f);
    // Two passes estimate the flight time. With Efficiency 4, speed 50 and a target 100 ahead
    // moving away at 10, the first time is 100 / 50 = 2 and p1 lies at 120; the second is 120 / 50
    // = 2.4, so the aim point is 124, close to the exact 125.
    const vec3 p1 = p + lead * (glm::distance(root, p) / s);
    predictedTargetPosition = p + lead * (glm::distance(root, p1) / s);
    targetlastPosition = p;
}

void AntiMissileGunController::HorizontalRotation() {
    Entity* pivot = HorizontalPivot.get();
    if (!hasTarget() || !pivot) return;
    // Height is dropped below, so this pivot turns only about the turret's vertical axis, and the
    // sign of the local x picks the right or the left limit.
    const vec3 local = transform().inverseTransformPoint(predictedTargetPosition);
    std::optional<float> limit;
    if (HorizontalRotationLimit)
        limit = local.x >= 0 ? RightRotationLimit : LeftRotationLimit;
    else
        RightRotationLimit = LeftRotationLimit = 0;
    aim::turnPivot(pivot->transform(), vec3(local.x, 0, local.z), limit,
                   TurnSpeed * world().time().fixedDeltaTime());
}

void AntiMissileGunController::VerticalRotation() {
    Entity* h = HorizontalPivot.get();
    Entity* v = VerticalPivot.get();
    if (!hasTarget() || !h || !v) return;
    // Measured in the frame of the horizontal pivot, already turned in this step. Dropping x
    // leaves pure elevation; the sideways error is the other pivot's task.
    const vec3 local = h->transform().inverseTransformPoint(predictedTargetPosition);
    std::optional<float> limit;
    if (VerticalRotationLimit)
        limit = local.y >= 0 ? UpwardsRotationLimit : DownwardsRotationLimit;
    else
        UpwardsRotationLimit = DownwardsRotationLimit = 0;
    Transform& vt = v->transform();
    aim::turnPivot(vt, vec3(0, local.y, local.z), limit, 2.f * TurnSpeed * world().time().fixedDeltaTime());
    // Compared in world space with the full direction, so an error of 5 degrees or more from
    // either pivot, such as one held at its limit, clears the flag.
    IsAiming = angleBetween(vt.forward(), predictedTargetPosition - vt.position()) < 5.f;
}

void AntiMissileGunController::Fire() {
    // Tested with <= because a volley takes one round per barrel: with two barrels a count of 3
    // goes to 1 and then to -1.
    if (ProjectileCount <= 0) return;
    if (float(world().time().time()) <= nextFireAllowed) return;
    if (!IsAiming) return;
    FireVolley();
    PlayShootEffect();
}

void AntiMissileGunController::FireVolley() {
    const Entity* prefab = ProjectileTemplate.get();
    PoolManager* pool = UsePooling ? PoolManager::instance() : nullptr;
    for (const EntityRef& barrel : Barrel) {
        if (Entity* b = barrel.get(); b && prefab) {
            const vec3 at = b->transform().position();
            const quat turn = b->transform().rotation();
            // A pooled round receives its aim point and speed through ReuseObject; a copied one is
            // turned and given its speed here.
            if (UsePooling) {
                if (pool) pool->ReuseObject(*prefab, at, turn, predictedTargetPosition, ProjectileSpeed);
            } else if (Entity* copy = world().instantiate(*prefab, at, turn)) {
                copy->transform().lookAt(predictedTargetPosition, vec3(0, 1, 0));
                if (auto* round = copy->getComponent<AntiMissileProjectile>()) round->Speed = ProjectileSpeed;
            }
        }
        ProjectileCount -= 1;
    }
    nextFireAllowed = float(world().time().time()) + FireRate;
    if (BulletShellFX)
        if (ParticleSystem* ps = bulletShellFX_PS.get()) {
            ps->play();
            // The call goes by registered name, so the matching op in TF_COMPONENT has to stay.
            callLater("StopBulletShellEffect", 1.2f);
        }
}

void AntiMissileGunController::PlayShootEffect() {
    if (ShootFX)
        if (ParticleSystem* ps = shootFX_PS.get()) ps->play();
}

void AntiMissileGunController::StopBulletShellEffect() {
    if (ParticleSystem* ps = bulletShellFX_PS.get()) ps->stop();
}

} // namespace tf
