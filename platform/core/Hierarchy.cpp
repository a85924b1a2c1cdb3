/*
 * Both answers come from climbing parent links; a null entity ends the walk at once, even for
 * isWithin(null, null), which is false.
 */
#include "platform/core/Hierarchy.h"

#include "platform/core/Entity.h"

namespace tf {

Entity* rootOf(Entity* e) {
    while (e && e->transform().parent()) e = e->transform().parent();
    return e;
}

bool isWithin(const Entity* e, const Entity* ancestor) {
    for (; e; e = e->transform().parent())
        if (e == ancestor) return true;
    return false;
}

} // namespace tf
