/*
 * Queues the entity's destruction once, at start; a negative delay counts as zero.
 */
#include "platform/packages/effects/AutoDestroy.h"

#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(AutoDestroy, Component) { t.field("delay", &AutoDestroy::delay); }

void AutoDestroy::start() { world().destroy(&entity(), delay > 0 ? delay : 0); }

} // namespace tf
