/*
 * Registers the label's fields under their scene names; the component has no behaviour of its own.
 */
#include "platform/ui/Text.h"

namespace tf {

TF_COMPONENT(Text, Component) {
    t.field("text", &Text::text)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("bold", &Text::bold)
        .field("raycastTarget", &Text::raycastTarget);
}

} // namespace tf
