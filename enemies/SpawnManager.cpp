#include "enemies/SpawnManager.h"

#include "enemies/SpawnBox.h"
#include "enemies/VehicleHits.h"
#include "platform/core/World.h"

namespace tf {

namespace {

// One launcher's fields, under its own names for the template and the launch.
template <class T> void describeLauncher(TypeBuilder<T>& t, const char* templates, const char* launch) {
    t.field("AreaSize", &SpawnManager::AreaSize)
        .field(templates, &SpawnManager::Templates)
        .field("RespawnCount", &SpawnManager::RespawnCount)
        .field("LaunchRate", &SpawnManager::LaunchRate)
        .field("nextlaunch", &SpawnManager::nextlaunch)
        .field("Fire", &SpawnManager::Fire)
        .op(launch, &SpawnManager::Launch);
}

} // namespace

TF_COMPONENT(EnemyTankManager, Component) { describeLauncher(t, "TankTemplates", "LaunchTank"); }
TF_COMPONENT(EnemyPlaneManager, Component) { describeLauncher(t, "PlanesTemplates", "LaunchPlane"); }

void SpawnManager::update() {
    if (launchDue(world(), key_, Fire, nextlaunch, LaunchRate)) Launch();
}

void SpawnManager::Launch() {
    // The box is centred on the local position: right only for a launcher at the top level.
    if (Entity* source = Templates.get())
        spawnInBox(world(), *source, transform().localPosition(), AreaSize, transform().rotation(), RespawnCount);
}

} // namespace tf
