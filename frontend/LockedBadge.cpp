/*
 * Shows a mark on a button while that button cannot be clicked, and swaps its words for a short
 * message after a refused press. start() keeps the authored text and height, refused() writes the
 * message and its deadline, and lateUpdate() puts the authored look back and sets the visibility
 * each frame.
 */
#include "frontend/LockedBadge.h"

#include "platform/core/Entity.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rules/SavedKeys.h"

#include <algorithm>

namespace tf {

TF_COMPONENT(LockedBadge, Component) {
    t.field("messageSeconds", &LockedBadge::messageSeconds);
}

std::string LockedBadge::winFirst(int level) {
    return "WIN LEVEL " + std::to_string(level) + "\nFIRST";
}

void LockedBadge::start() {
    if (auto* text = getComponent<Text>()) locked_ = text->text;
    if (auto* rect = getComponent<RectTransform>()) height_ = rect->sizeDelta.y;
    Button* button = entity().getComponentInParent<Button>();
    if (!button) return;
    // The handler looks the badge up through a Ref at each press, so a press after the badge is
    // gone does nothing.
    const Ref<LockedBadge> self(this);
    button->onRefused().add([self] {
        if (LockedBadge* badge = self.get()) badge->refused();
    });
}

// A missing or lower stored level counts as 1; a stored 3 gives "WIN LEVEL 3" over "FIRST". The
// doubled height makes room for the second line and comes from the authored height, so repeated
// presses do not grow it.
void LockedBadge::refused() {
    const Store* store = world().store();
    const int open =
        std::max<int64_t>(store && store->hasKey(keys::levelComplete.name) ? readKey(store, keys::levelComplete) : 1, 1);
    until_ = world().time().unscaledTime() + messageSeconds;
    if (auto* text = getComponent<Text>()) text->text = winFirst(open);
    if (auto* rect = getComponent<RectTransform>()) rect->sizeDelta.y = height_ * 2;
}

void LockedBadge::lateUpdate() {
    Button* button = entity().getComponentInParent<Button>();
    bool show = button && !button->interactable;
    // A negative until_ means no message is up. The message also ends early once the button
    // becomes clickable.
    if (until_ >= 0 && (world().time().unscaledTime() >= until_ || !show)) {
        until_ = -1;
        if (auto* text = getComponent<Text>()) text->text = locked_;
        if (auto* rect = getComponent<RectTransform>()) rect->sizeDelta.y = height_;
    }
    if (auto* image = getComponent<Image>()) image->setEnabled(show);
    if (auto* text = getComponent<Text>()) text->setEnabled(show);
}

} // namespace tf
