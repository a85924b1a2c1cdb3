/*
 * Copies the enabled state of the parent's Image to this entity's Text and Image on each late
 * update; without a parent or an Image there, both are hidden.
 */
#include "frontend/HintCaption.h"

#include "platform/core/Entity.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tf {

TF_COMPONENT(HintCaption, Component) {}

void HintCaption::lateUpdate() {
    Entity* parent = entity().transform().parent();
    Image* image = parent ? parent->getComponent<Image>() : nullptr;
    bool show = image && image->enabled();
    if (auto* text = getComponent<Text>()) text->setEnabled(show);
    if (auto* back = getComponent<Image>()) back->setEnabled(show);
}

} // namespace tf
