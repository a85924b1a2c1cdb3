/*
 * start begins the background load and holds the new scene back; update advances the bar and lifts
 * the hold once the scene is read and the bar is full. When the load is not accepted, started_
 * stays false and both update and onDestroy do nothing.
 */
#include "platform/ui/LoadingScreen.h"

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace tf {

TF_COMPONENT(LoadingScreen, Component) {
    t.field("nextScene", &LoadingScreen::nextScene)
        .field("bar", &LoadingScreen::bar)
        .field("label", &LoadingScreen::label)
        .field("minimumSeconds", &LoadingScreen::minimumSeconds);
}

namespace {

constexpr float kUnreadShare = 0.9f; // the bar waits here until the scene is read

} // namespace

void LoadingScreen::start() {
    SceneManager* scenes = world().system<SceneManager>();
    if (!scenes) {
        log::error("LoadingScreen: no scene manager; nothing to load");
        return;
    }
    const std::string& next = nextScene;
    // At most five digits count as an index, which keeps std::stoi in range: "3" loads index 3,
    // while "123456" is taken as a name.
    bool index = !next.empty() && next.size() < 6 && next.find_first_not_of("0123456789") == std::string::npos;
    started_ = index ? scenes->loadSceneAsync(std::stoi(next)) : scenes->loadSceneAsync(next);
    if (started_) scenes->holdBackground(true);
}

void LoadingScreen::update() {
    if (!started_) return;
    SceneManager* scenes = world().system<SceneManager>();
    // Unscaled: a loading screen behind a frozen game still loads.
    elapsed_ += world().time().unscaledDeltaTime();
    float pace = minimumSeconds > 0 ? std::min(elapsed_ / minimumSeconds, 1.0f) : 1.0f;
    bool ready = scenes && scenes->backgroundReady();
    // With minimumSeconds 1.2, 0.6 s gives 0.5; at 1.2 s an unread scene still holds the target at
    // 0.9.
    float target = ready ? pace : std::min(pace, kUnreadShare);
    // The bar never moves backwards.
    shown_ = std::max(shown_, target);
    if (Entity* b = bar.get())
        if (auto* image = b->getComponent<Image>()) image->fillAmount = shown_;
    if (Entity* l = label.get())
        if (auto* text = l->getComponent<Text>())
            text->text = "Loading... " + std::to_string(int(std::lround(shown_ * 100))) + "%";
    // ready is true only when scenes is non-null, so the call needs no check of its own.
    if (ready && shown_ >= 1.0f) scenes->holdBackground(false);
}

void LoadingScreen::onDestroy() {
    // Never leave a hold behind: the next scene must come in.
    if (started_)
        if (auto* scenes = world().system<SceneManager>()) scenes->holdBackground(false);
}

} // namespace tf
