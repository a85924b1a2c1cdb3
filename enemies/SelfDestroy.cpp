/*
 * Schedules the removal of its entity once, at start, with TimeToDestroy as the delay.
 */
#include "enemies/SelfDestroy.h"

#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(SelfDestroy, Component) { t.field("TimeToDestroy", &SelfDestroy::TimeToDestroy); }

void SelfDestroy::start() { world().destroy(&entity(), TimeToDestroy); }

} // namespace tf
