/*
 * Works out the badge's visibility afresh on each late update from the button's interactable flag,
 * so nobody has to notify it; without a button the badge stays hidden.
 */
#include "frontend/LockedBadge.h"

#include "platform/core/Entity.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tf {

TF_COMPONENT(LockedBadge, Component) {}

void LockedBadge::lateUpdate() {
    Button* button = entity().getComponentInParent<Button>();
    bool show = button && !button->interactable;
    if (auto* image = getComponent<Image>()) image->setEnabled(show);
    if (auto* text = getComponent<Text>()) text->setEnabled(show);
}

} // namespace tf
