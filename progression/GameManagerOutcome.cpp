// The level controller's second half: what happens once the level is decided (the win and
// loss panels with their cash, progress, sounds and adverts), pause and resume, the
// double-cash offer, and the buttons that leave the level.
#include "ads/AdsManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/packages/analytics/AnalyticsService.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "rules/Cash.h"
#include "progression/GameManager.h"
#include "progression/SoundManager.h"
#include "rules/SavedKeys.h"

namespace tf {

namespace {

constexpr int kWinCash = 500;
constexpr float kPausedTimeScale = 0.0001f;
constexpr int kHomeScene = 0;
constexpr int kLevelScene = 1;

void setActive(const EntityRef& ref, bool on) {
    if (Entity* e = ref.get()) e->setActive(on);
}

void setListenerVolume(World& world, float volume) {
    if (auto* audio = world.system<AudioSystem>()) audio->setListenerVolume(volume);
}

// Collects the first entity a reflected field refers to.
class FirstEntity : public RefVisitor {
  public:
    EntityId found;
    void entity(EntityId& id) override {
        if (!found) found = id;
    }
    void component(ComponentId&) override {}
};

} // namespace

bool GameManager::robotFormActive() const {
    // The transformation controller is found by its field on the entity the scene names, so
    // the level controller does not depend on the player's code.
    Entity* holder = transformObject.get();
    if (!holder) return false;
    for (Component* c : holder->components()) {
        const FieldInfo* field = c->type().findField("RobotObjects");
        if (!field || !field->visit) continue;
        FirstEntity first;
        field->visit(c, first);
        Entity* robot = EntityRef(first.found).get();
        return robot && robot->activeInHierarchy();
    }
    return false;
}

void GameManager::hideControlPanels() {
    for (auto& panel : playerUI) setActive(panel, false);
}

void GameManager::GameComplete() {
    Store* store = world().store();
    if (Text* score = scoreLevel.get()) score->text = "500";

    hideControlPanels();
    setActive(MapCircle, false);
    setActive(_levelComplete, true);
    if (robotFormActive()) setActive(HealthBar, false);

    int b = readKey(store, keys::levelComplete);
    currentLevel += 1; // now the next level's number
    // The pay and the next level's unlock are one save: a crash between them must not pay
    // without unlocking, nor unlock without paying.
    std::vector<StoreWrite> saved{{keys::Cash.name, addCash(readKey(store, keys::Cash), kWinCash)}};
    if (currentLevel > b) {
        saved.push_back({keys::levelComplete.name, currentLevel});
        log::info("If Condition \nCurrent Level ", currentLevel, "Level COmplete ", b);
    }
    if (store && !store->setMany(saved)) log::error("GameManager: the win of level ", currentLevel - 1, " could not be saved");
    log::info("out of if Condition \nCurrent Level ", currentLevel, "Level COmplete ", b);

    setActive(PauseButton, false);
    setListenerVolume(world(), 0);
    if (SoundManager* sounds = soundManager.get()) sounds->MuteAll();
    world().time().setTimeScale(0);

    if (AdsManager* ads = AdsManager::Instance()) {
        if (ads->checkVideoInit()) ads->ShowVideoAds();
        ads->ShowBannerRectangle();
        ads->ShowBannerTop();
    }
    // The completed level's number plus one, as raised above.
    AnalyticsService::send(world(), "level_complete", {{"level_index", currentLevel}});
}

void GameManager::GameLost() {
    hideControlPanels();
    for (auto& robot : gamePlayRobots) setActive(robot, false);
    setActive(_levelFail, true);
    setActive(MapCircle, false);
    setActive(PauseButton, false);
    if (robotFormActive()) setActive(HealthBar, false);

    if (SoundManager* sounds = soundManager.get()) sounds->MuteAll();
    setListenerVolume(world(), 0);
    world().time().setTimeScale(0);

    if (AdsManager* ads = AdsManager::Instance()) {
        if (ads->checkPrimaryInterstitial()) ads->ShowInterstitial();
        ads->ShowBannerRectangle();
        ads->ShowBannerTop();
    }
}

void GameManager::onPAuse() {
    setListenerVolume(world(), 0);
    GamePause();
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBannerRectangle();
}

void GameManager::GamePause() {
    hideControlPanels();
    setActive(MapCircle, false);
    setActive(PauseButton, false);
    setActive(_levelPause, true);
    if (SoundManager* sounds = soundManager.get()) sounds->MuteAll();
    if (robotFormActive()) setActive(HealthBar, false);
    world().time().setTimeScale(kPausedTimeScale);
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowBannerRectangle();
        ads->ShowBannerTop();
    }
}

void GameManager::onResume() {
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->HidePrimaryBannerRectangle();
        ads->HidePrimaryBannerTop();
    }
    world().time().setTimeScale(1);
    setListenerVolume(world(), 1);
    if (robotFormActive()) setActive(HealthBar, true);
    if (SoundManager* sounds = soundManager.get()) sounds->UnMuteAll();

    setActive(_levelPause, false);
    // Only the panel of the form in play comes back.
    if (panelNumber >= 0 && panelNumber < int(playerUI.size()))
        setActive(playerUI[panelNumber], true);
    else
        log::warning("GameManager: panelNumber ", panelNumber, " names no control panel (", playerUI.size(),
                     " authored)");
    setActive(MapCircle, true);
    setActive(PauseButton, true);
}

void GameManager::onDoubleCash() {
    AdsManager* ads = AdsManager::Instance();
    if (ads && ads->CheckRewardedAd()) ads->ShowRewardBasedVideo(kWinCash);
}

void GameManager::showGivenReward() {
    if (Text* score = scoreLevel.get()) score->text = "1000";
    setActive(rewardButton, false);
}

void GameManager::leaveTo(int scene, bool interstitial, bool topBanner) {
    world().time().setTimeScale(1);
    if (auto* scenes = world().system<SceneManager>())
        scenes->loadScene(scene); // replaces this scene after the frame: the steps below still run
    else
        log::warning("GameManager: no scene manager to load scene ", scene);
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    if (interstitial && ads->checkPrimaryInterstitial()) ads->ShowInterstitial();
    ads->HidePrimaryBannerRectangle();
    if (topBanner)
        ads->ShowBannerTop();
    else
        ads->HidePrimaryBannerTop();
}

void GameManager::onHome() {
    leaveTo(kHomeScene, false, true);
}

void GameManager::onRestart() {
    leaveTo(kLevelScene, false, false);
}

void GameManager::onPauseHome() {
    leaveTo(kHomeScene, true, true);
}

void GameManager::onPauseRestart() {
    leaveTo(kLevelScene, true, false);
}

void GameManager::onNext() {
    // After the last level this is one past the last record; the set-up plays the last one.
    if (Store* store = world().store()) writeKey(store, keys::currentLevel, currentLevel);
    leaveTo(kLevelScene, false, false);
}

} // namespace tf
