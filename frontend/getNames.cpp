/*
 * Unlocks, numbers and wires the level buttons and starts the clicked level. The unlock pass in
 * awake works on the authored button list; start then replaces that list with the buttons found
 * below the entity, gives each a label and a click handler, and locks those past the stored
 * progress. A click goes through ButtonClicked, which stores the level number before it asks for
 * the gameplay scene.
 */
#include "frontend/getNames.h"

#include "ads/AdsManager.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/packages/analytics/AnalyticsService.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "rules/SavedKeys.h"

#include <algorithm>

namespace tf {

TF_COMPONENT(getNames, Component) {
    t.field("buttons", &getNames::buttons).field("Loading", &getNames::Loading);
    t.op("LevelUnlockButtonsAwake", &getNames::LevelUnlockButtonsAwake).op("ButtonClicked", &getNames::ButtonClicked);
}

namespace {

constexpr int kLevelScene = 1;

void setInteractable(const Ref<Button>& ref, bool on) {
    if (Button* b = ref.get()) b->interactable = on;
}

} // namespace

void getNames::awake() {
    LevelUnlockButtonsAwake();
    log::info("Awake");
}

void getNames::LevelUnlockButtonsAwake() {
    log::info("LevelLockButtonAwake");
    Store* store = world().store();
    int L = readKey(store, keys::levelComplete);
    log::info("Update Buttons Get names ", L);
    // Progress past the last button unlocks them all.
    int last = std::min<int64_t>(int64_t(L) - 1, int64_t(buttons.size()) - 1);
    // With L = 3 and ten buttons, last is 2, so buttons 1 and 2 are enabled. An empty list gives
    // last = -1 and the loop does not run.
    for (int i = 1; i <= last; ++i) setInteractable(buttons[i], true);
}

void getNames::start() {
    buttons.clear();
    for (Button* b : entity().getComponentsInChildren<Button>()) buttons.emplace_back(b);

    Store* store = world().store();
    int L = store && store->hasKey(keys::levelComplete.name) ? readKey(store, keys::levelComplete) : 1;
    // The handlers hold a Ref, not a bare this, and do nothing once it no longer resolves to the
    // screen.
    const Ref<getNames> self(this);
    for (size_t j = 0; j < buttons.size(); ++j) {
        Button* b = buttons[j].get();
        const int n = int(j) + 1;
        if (Text* label = b->entity().getComponentInChildren<Text>()) label->text = std::to_string(n);
        // Each button carries its own level number.
        b->onClick().add([self, n] {
            if (getNames* screen = self.get()) screen->ButtonClicked(n);
        });
    }
    // With L = 3, indices 0 to 2 are left as they are and 3 onwards are locked. The max keeps a
    // negative stored value from indexing below 0.
    for (int i = std::max(L, 0); i < int(buttons.size()); ++i) setInteractable(buttons[i], false);
    if (Entity* loading = Loading.get()) loading->setActive(false);
}

void getNames::ButtonClicked(int b) {
    if (Entity* loading = Loading.get()) loading->setActive(true);
    if (Store* store = world().store()) writeKey(store, keys::currentLevel, b);
    // The load takes effect after this frame, so the steps below still run.
    if (auto* scenes = world().system<SceneManager>()) scenes->loadScene(kLevelScene);
    if (AdsManager* ads = AdsManager::Instance()) {
        if (ads->checkPrimaryInterstitial()) ads->ShowInterstitial();
        ads->HidePrimaryBannerTop();
    }
    AnalyticsService::send(world(), "level_start", {{"level_index", b}});
}

} // namespace tf
