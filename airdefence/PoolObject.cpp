/*
 * Registers the pooling flag and gives a pooled entity back by switching it off.
 */
#include "airdefence/PoolObject.h"

#include "platform/core/Entity.h"

namespace tf {

TF_COMPONENT(PoolObject, Component) {
    t.field("IsPooling", &PoolObject::IsPooling);
}

void PoolObject::Destroy(Entity& pooled) {
    pooled.setActive(false);
}

} // namespace tf
