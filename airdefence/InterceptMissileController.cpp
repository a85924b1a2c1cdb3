/*
 * Keeps a launcher's rails loaded and fires from them. SetTargetMissile stores the target, toward
 * which update turns the pivot each frame, and launches the missile loaded last; the launch that
 * brings the loaded count to zero starts the reload. loadedMissileCount and loadedMissile have to
 * change together, because the count gives the index of the next missile.
 */
#include "airdefence/InterceptMissileController.h"

#include "airdefence/AimMath.h"
#include "airdefence/CameraManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(InterceptMissileController, Component) {
    using L = InterceptMissileController;
    t.field("HorizontalPivot", &L::HorizontalPivot)
        .field("RotationLimit", &L::RotationLimit)
        .field("RightRotationLimit", &L::RightRotationLimit)
        .field("LeftRotationLimit", &L::LeftRotationLimit)
        .field("TurnSpeed", &L::TurnSpeed)
        .field("MissileCount", &L::MissileCount)
        .field("LaunchSpot", &L::LaunchSpot)
        .field("missile", &L::missile)
        .field("target", &L::target)
        .field("loadedMissileCount", &L::loadedMissileCount)
        .field("loadedMissile", &L::loadedMissile);
    t.op("SpawnMissile", &L::SpawnMissile).op("SetTargetMissile", &L::SetTargetMissile);
}

void InterceptMissileController::start() {
    target = {};
    SpawnMissile();
}

void InterceptMissileController::SpawnMissile() {
    if (LaunchSpot.empty()) log::warning("No LaunchSpot found, Please drag it into this script");
    const InterceptMissile* prefab = missile.get();
    for (const EntityRef& spot : LaunchSpot) {
        // Only a missile really placed is taken from the stock. Six missiles and four usable rails
        // give a load of four, then one of two.
        if (!(MissileCount > 0)) break;
        Entity* rail = spot.get();
        if (!rail || !prefab) continue;
        Entity* copy =
            world().instantiate(prefab->entity(), rail->transform().position(), rail->transform().rotation());
        if (!copy) continue;
        // The parent comes first, because kSeat is measured in the rail's own frame.
        copy->transform().setParent(rail);
        copy->transform().setLocalPosition(kSeat);
        loadedMissile.push_back(Ref<InterceptMissile>(copy->getComponent<InterceptMissile>()));
        CameraManager::CameraTargets.push_back(EntityRef(copy));
        loadedMissileCount += 1;
        MissileCount -= 1;
    }
}

void InterceptMissileController::SetTargetMissile(EntityRef t) {
    target = t;
    Launch(t);
}

void InterceptMissileController::Launch(EntityRef t) {
    const int index = int(loadedMissileCount) - 1;
    if (index < 0 || index >= int(loadedMissile.size())) return; // nothing loaded
    InterceptMissile* m = loadedMissile[size_t(index)].get();
    // The entry goes even when its missile no longer exists; that call then launches nothing, but
    // the count still falls and can start the reload.
    loadedMissile.erase(loadedMissile.begin() + index);
    loadedMissileCount -= 1;
    if (m) {
        m->Launch(t);
        m->transform().setParent(nullptr);
        const Entity* aimed = t.get();
        log::info("'", entity().name(), "' launches an interceptor at '",
                  aimed ? aimed->name() : std::string("?"), "'");
    }
    if (loadedMissileCount <= 0) startRoutine(RespawnMissile());
}

Routine InterceptMissileController::RespawnMissile() {
    co_await waitSeconds(kReloadDelay);
    // With the stock used up, SpawnMissile loads nothing and the reloading ends here, since only a
    // launch that empties the rails starts this routine.
    if (MissileCount <= 0) co_await nextFrame();
    SpawnMissile();
}

void InterceptMissileController::update() {
    Entity* pivot = HorizontalPivot.get();
    Entity* t = target.get();
    if (!pivot || !t) return;
    const vec3 local = transform().inverseTransformPoint(t->transform().position());
    std::optional<float> limit;
    // The side is judged in the launcher's own frame, and a target straight ahead (x of 0) takes
    // the right limit. Height is dropped below, so the pivot turns level.
    if (RotationLimit) limit = local.x >= 0 ? RightRotationLimit : LeftRotationLimit;
    aim::turnPivot(pivot->transform(), vec3(local.x, 0, local.z), limit,
                   TurnSpeed * world().time().deltaTime());
}

} // namespace tf
