/*
 * Registers both fields for reflection under the names scene content uses.
 */
#include "platform/nav/NavigationStatic.h"

namespace tf {

TF_COMPONENT(NavigationStatic, Component) {
    t.field("walkable", &NavigationStatic::walkable)
        .field("includeChildren", &NavigationStatic::includeChildren);
}

} // namespace tf
