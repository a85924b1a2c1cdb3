/*
 * Filters trigger entries by the other body's layer name and hands the template, box and count to
 * spawnInBox. Nothing is remembered between entries, so a later matching entry releases another
 * batch.
 */
#include "enemies/AirBoneSpawner.h"

#include "rules/HitLayer.h"
#include "enemies/SpawnBox.h"
#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(AirBoneSpawner, Component) {
    t.field("AreaSize", &AirBoneSpawner::AreaSize)
        .field("AirbonesTemplates", &AirBoneSpawner::AirbonesTemplates)
        .field("RespawnCount", &AirBoneSpawner::RespawnCount);
}

void AirBoneSpawner::onTriggerEnter(const Collision& collision) {
    if (otherLayerName(world(), collision) != "AirboneTriggerArea") return;
    // Without a template the entry does nothing.
    if (Entity* source = AirbonesTemplates.get())
        spawnInBox(world(), *source, transform().position(), AreaSize, transform().rotation(), RespawnCount);
}

} // namespace tf
