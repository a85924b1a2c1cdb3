#include "enemies/EnemyPlaneManager.h"

#include "enemies/SpawnBox.h"
#include "enemies/VehicleHits.h"
#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(EnemyPlaneManager, Component) {
    t.field("AreaSize", &EnemyPlaneManager::AreaSize)
        .field("PlanesTemplates", &EnemyPlaneManager::PlanesTemplates)
        .field("RespawnCount", &EnemyPlaneManager::RespawnCount)
        .field("LaunchRate", &EnemyPlaneManager::LaunchRate)
        .field("nextlaunch", &EnemyPlaneManager::nextlaunch)
        .field("Fire", &EnemyPlaneManager::Fire)
        .op("LaunchPlane", &EnemyPlaneManager::LaunchPlane);
}

void EnemyPlaneManager::update() {
    if (launchDue(world(), Key::RightShift, Fire, nextlaunch, LaunchRate)) LaunchPlane();
}

void EnemyPlaneManager::LaunchPlane() {
    // The box is centred on the local position: right only for a launcher at the top level.
    if (Entity* source = PlanesTemplates.get())
        spawnInBox(world(), *source, transform().localPosition(), AreaSize, transform().rotation(), RespawnCount);
}

} // namespace tf
