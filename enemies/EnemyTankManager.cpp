#include "enemies/EnemyTankManager.h"

#include "enemies/SpawnBox.h"
#include "enemies/VehicleHits.h"
#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(EnemyTankManager, Component) {
    t.field("AreaSize", &EnemyTankManager::AreaSize)
        .field("TankTemplates", &EnemyTankManager::TankTemplates)
        .field("RespawnCount", &EnemyTankManager::RespawnCount)
        .field("LaunchRate", &EnemyTankManager::LaunchRate)
        .field("nextlaunch", &EnemyTankManager::nextlaunch)
        .field("Fire", &EnemyTankManager::Fire)
        .op("LaunchTank", &EnemyTankManager::LaunchTank);
}

void EnemyTankManager::update() {
    if (launchDue(world(), Key::LeftShift, Fire, nextlaunch, LaunchRate)) LaunchTank();
}

void EnemyTankManager::LaunchTank() {
    // The box is centred on the local position: right only for a launcher at the top level.
    if (Entity* source = TankTemplates.get())
        spawnInBox(world(), *source, transform().localPosition(), AreaSize, transform().rotation(), RespawnCount);
}

} // namespace tf
