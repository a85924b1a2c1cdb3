/*
 * Registers the warhead's damage, force and layer mask as reflected fields.
 */
#include "rules/Warhead.h"

namespace tf {

TF_COMPONENT(Warhead, Component) {
    t.field("damage", &Warhead::damage).field("force", &Warhead::force).field("hitLayers", &Warhead::hitLayers);
}

} // namespace tf
