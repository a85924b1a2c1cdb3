/*
 * Runs the home screen: start() prepares time, sound and toggles, update() refreshes the cash
 * label, and the remaining methods are operations registered by name. The music setting travels
 * from the toggle through onMusicMute() to the audio source and the store, and start() reads it
 * back on the next visit. The ad manager is checked for null at each use, so panels, quitting and
 * level start work without it.
 */
#include "frontend/MenuManager.h"

#include "ads/AdsManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "rules/Cash.h"

namespace tf {

TF_COMPONENT(MenuManager, Component) {
    using M = MenuManager;
    t.field("_settings", &M::_settings)
        .field("_exit", &M::_exit)
        .field("sound", &M::sound)
        .field("music", &M::music)
        .field("soundSource", &M::soundSource)
        .field("Cash", &M::Cash)
        .field("cashText", &M::cashText);
    t.op("onSoundMute", &M::onSoundMute)
        .op("onMusicMute", &M::onMusicMute)
        .op("onSettings", &M::onSettings)
        .op("onSettingQuit", &M::onSettingQuit)
        .op("onPrivacy", &M::onPrivacy)
        .op("onRateus", &M::onRateus)
        .op("onMore", &M::onMore)
        .op("onExit", &M::onExit)
        .op("onQuitYes", &M::onQuitYes)
        .op("onQuitNo", &M::onQuitNo)
        .op("onGetReward", &M::onGetReward)
        .op("LevelOne", &M::LevelOne)
        .op("mainLockOff", &M::mainLockOff);
}

namespace {

constexpr int kLevelScene = 1;

void setActive(const EntityRef& ref, bool on) {
    if (Entity* e = ref.get()) e->setActive(on);
}

} // namespace

void MenuManager::start() {
    // A level left behind frozen or silent is undone here.
    world().time().setTimeScale(1);
    if (auto* audio = world().system<AudioSystem>()) audio->setListenerVolume(1);
    Store* store = world().store();
    Cash = readCash(store);
    log::info("TimeScale MenuManager", world().time().timeScale());

    const Ref<MenuManager> self(this);
    // The handlers ignore the bool they are given; onSoundMute() and onMusicMute() read isOn from
    // the toggle itself. They are added before the stored setting is applied below, because that
    // step relies on the music handler being in place.
    if (Toggle* s = sound.get())
        s->onValueChanged().add([self, t = EntityRef(&s->entity())](bool) {
            if (MenuManager* m = self.get()) m->onSoundMute(t);
        });
    if (Toggle* m = music.get())
        m->onValueChanged().add([self, t = EntityRef(&m->entity())](bool) {
            if (MenuManager* menu = self.get()) menu->onMusicMute(t);
        });

    // A non-zero value means muted. The source is set directly, so the setting holds even with no
    // music toggle. With 0 stored the toggle is left alone, so it has to be authored off to agree
    // with the setting.
    if (store && store->hasKey(keys::Music.name)) {
        bool muted = readKey(store, keys::Music) != 0;
        if (AudioSource* src = soundSource.get()) src->setMute(muted);
        // Switching the toggle on runs its handler, which stores the same value again.
        if (muted)
            if (Toggle* m = music.get()) m->setIsOn(true);
    } else {
        // No stored setting yet: the music follows the sound toggle as authored.
        Toggle* s = sound.get();
        // With no sound toggle the source is unmuted. Nothing is stored here, so this branch is
        // taken again on later visits until the music toggle writes the key.
        if (AudioSource* src = soundSource.get()) src->setMute(s && s->isOn);
    }
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBannerTop();
}

void MenuManager::update() {
    // Cash is read from the store each frame, so a change made elsewhere appears without any
    // notification.
    if (Text* label = cashText.get()) {
        Store* store = world().store();
        label->text = std::to_string(readCash(store));
    }
}

void MenuManager::onSoundMute(EntityRef toggle) {
    // The sound toggle changes no audio and stores nothing.
    Entity* e = toggle.get();
    Toggle* t = e ? e->getComponent<Toggle>() : nullptr;
    log::info("Sound Value ", t ? (t->isOn ? "True" : "False") : "null");
}

// The argument is unused: the state comes from the `music` reference, and without it neither the
// audio nor the store is touched. Toggle on means muted and is stored as 1.
void MenuManager::onMusicMute(EntityRef) {
    Toggle* m = music.get();
    if (!m) {
        log::warning("MenuManager: no music toggle to read");
        return;
    }
    bool on = m->isOn;
    if (AudioSource* src = soundSource.get()) src->setMute(on);
    if (Store* store = world().store()) writeKey(store, keys::Music, on ? 1 : 0);
    log::info("Music Value ", on ? "True" : "False");
}

void MenuManager::onSettings() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBannerRectangle();
    setActive(_settings, true);
}

// Takes down the rectangle banner that onSettings() put up, together with the panel.
void MenuManager::onSettingQuit() {
    if (AdsManager* ads = AdsManager::Instance()) ads->HidePrimaryBannerRectangle();
    setActive(_settings, false);
}

// url stays null both when there is no SceneManager and when the name is not among the links, so
// both cases end in the warning. It points into the project's own map, which is not changed before
// the call.
void MenuManager::openLink(const std::string& name) {
    const std::string* url = nullptr;
    if (auto* scenes = world().system<SceneManager>()) {
        const auto& links = scenes->project().links;
        if (auto it = links.find(name); it != links.end()) url = &it->second;
    }
    if (url)
        world().app().openUrl(*url);
    else
        log::warning("MenuManager: the project settings give no address for the link '", name, "'");
}

void MenuManager::onPrivacy() {
    openLink("privacy");
}

void MenuManager::onRateus() {
    openLink("rateUs");
}

void MenuManager::onMore() {
    openLink("moreGames");
}

// The video is asked for only when checkVideoInit() allows it; the banners and the quit panel come
// up either way.
void MenuManager::onExit() {
    if (AdsManager* ads = AdsManager::Instance()) {
        if (ads->checkVideoInit()) ads->ShowVideoAds();
        ads->ShowBannerRectangle();
        ads->ShowBannerTop();
    }
    setActive(_exit, true);
}

void MenuManager::onQuitYes() {
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->DestroyPrimaryBannerTop();
        ads->DestroyPrimaryRectangle();
        ads->DestroyInterstitial();
    }
    world().app().quit();
}

// Only the rectangle banner is hidden; the top banner, also requested in start(), stays up.
void MenuManager::onQuitNo() {
    if (AdsManager* ads = AdsManager::Instance()) ads->HidePrimaryBannerRectangle();
    setActive(_exit, false);
}

void MenuManager::onGetReward() {
    AdsManager* ads = AdsManager::Instance();
    if (ads && ads->CheckVideoAd())
        ads->ShowVideoRewardedVideo(); // the controller pays 100 when it is watched to the end
    else
        log::info("Your Ad is not Ready");
}

// The level number is stored before the load because each level uses the same scene index, so the
// stored number is what tells them apart. The value is not range-checked here.
void MenuManager::LevelOne(int a) {
    if (Store* store = world().store()) writeKey(store, keys::currentLevel, a);
    if (auto* scenes = world().system<SceneManager>()) scenes->loadScene(kLevelScene);
}

} // namespace tf
