/*
 * Registers carFire as a MissileLauncher component with no reflected fields of its own.
 */
#include "player/carFire.h"

#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(carFire, MissileLauncher) {}

} // namespace tf
