// The main menu: the stored music setting and its two toggles, the panels with their adverts,
// the links, the free-cash video and the direct level start.
#include "FrontendHost.h"
#include "frontend/MenuManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace tf::fetest {
namespace {

// Builds the menu scene with only the Sound toggle's state left open. Settings and Exit are
// authored inactive, so a test that finds one active knows the menu opened it. The Music toggle is
// given no state, so what it shows after start comes from its default or from the menu. The string
// fields of MenuManager are entity paths and must match the names above them.
std::string menuScene(bool soundOn) {
    return std::string(R"({"entities": [)") + kAdsEntity + R"(,
      {"name": "Canvas", "components": {"Canvas": {}}, "children": [
        {"name": "Settings", "active": false}, {"name": "Exit", "active": false},
        {"name": "Sound", "components": {"Toggle": {"isOn": )" +
           (soundOn ? "true" : "false") + R"(}}},
        {"name": "Music", "components": {"Toggle": {}}},
        {"name": "Cash", "components": {"Text": {}}}]},
      {"name": "Music Source", "components": {"AudioSource": {"loop": true}}},
      {"name": "Menu", "components": {"MenuManager": {"_settings": "Canvas/Settings", "_exit": "Canvas/Exit",
        "sound": "Canvas/Sound", "music": "Canvas/Music", "soundSource": "Music Source",
        "cashText": "Canvas/Cash"}}}]})";
}

class MenuTest : public FrontendHost {
  protected:
    // Toggle on, source muted and a stored 1 go together; toggle off, audible and 0 are the other
    // state.
    bool musicMuted() const { return get<AudioSource>("Music Source")->mute(); }
    bool musicToggle() const { return get<Toggle>("Canvas/Music")->isOn; }
    // Goes through the UiSystem instead of writing isOn, so the tests also cover the menu's
    // reaction to the change.
    void setToggle(const char* path, bool on) {
        std::string why;
        EXPECT_TRUE(UiSystem::setToggle(host->world, path, on, &why)) << why;
    }
};

TEST_F(MenuTest, TheStoredMusicSettingDecidesAtStartAndTheMusicToggleStoresIt) {
    struct Case {
        const char* what;
        int stored; // -1: no "Music" key
        bool soundAuthoredOn, muted;
    };
    // Without a key the authored Sound toggle decides: on mutes the music, off leaves it audible.
    // A stored value wins over it, so both stored cases pair the value with the sound state that
    // would give the opposite result.
    for (Case c : {Case{"first launch, sound on", -1, true, true}, Case{"first launch, sound off", -1, false, false},
                   Case{"stored 1, sound off", 1, false, true}, Case{"stored 0, sound on", 0, true, false}}) {
        SCOPED_TRACE(c.what);
        // The store must be filled before open(), because the setting is applied at start. A new
        // one per case keeps the 0 written by the previous case from passing for a setting.
        store = Store::openInMemory();
        if (c.stored >= 0) store->setInt("Music", c.stored);
        open(menuScene(c.soundAuthoredOn));
        EXPECT_EQ(musicMuted(), c.muted);
        // The toggle follows the stored value, not the mute state: on a first launch with sound
        // on, the music is muted while its toggle is off.
        EXPECT_EQ(musicToggle(), c.stored == 1);
        EXPECT_EQ(store->hasKey("Music"), c.stored >= 0) << "nothing is stored at start without a setting";
        if (c.stored >= 0) EXPECT_EQ(store->getInt("Music"), c.stored);

        setToggle("Canvas/Music", true);
        EXPECT_TRUE(musicMuted());
        EXPECT_EQ(store->getInt("Music"), 1);
        EXPECT_TRUE(log.contains("Music Value True"));
        // Ending on off leaves the music audible and 0 stored, the state the sound toggle must not
        // disturb below.
        setToggle("Canvas/Music", false);
        EXPECT_FALSE(musicMuted());
        EXPECT_EQ(store->getInt("Music"), 0);

        // The sound toggle only writes its diagnostic line.
        auto keys = store->list().size();
        // Flips away from the authored state so that the value really changes; authored on
        // therefore logs False.
        setToggle("Canvas/Sound", !c.soundAuthoredOn);
        EXPECT_FALSE(musicMuted());
        EXPECT_EQ(store->list().size(), keys);
        EXPECT_EQ(store->getInt("Music"), 0);
        EXPECT_TRUE(log.contains(std::string("Sound Value ") + (c.soundAuthoredOn ? "False" : "True")));
        // Rebuilds the fixture by hand between cases. The order matters: the body must end set up,
        // since gtest runs its own TearDown afterwards.
        TearDown();
        SetUp();
    }
}

TEST_F(MenuTest, ComingBackFromAFrozenSilentLevelPlaysAtFullSpeedAndVolume) {
    open(menuScene(false));
    // Time scale and listener volume belong to the world and the audio system, not to a scene, so
    // both zeros outlast a level unless the menu resets them.
    host->world.time().setTimeScale(0);
    host->audio->setListenerVolume(0);
    ASSERT_TRUE(host->scenes->loadScene(0));
    frame();
    EXPECT_EQ(host->world.time().timeScale(), 1.0f);
    EXPECT_EQ(host->audio->listenerVolume(), 1.0f);
    EXPECT_TRUE(log.contains("TimeScale MenuManager1"));
}

TEST_F(MenuTest, CashLabelFollowsTheStoreEveryFrame) {
    store->setInt("Cash", 250);
    open(menuScene(false));
    EXPECT_EQ(get<Text>("Canvas/Cash")->text, "250");
    // Writing to the store directly, with no call to the menu, shows that the label reads the
    // balance again by itself.
    store->setInt("Cash", 350); // paid elsewhere, by an advert for instance
    frame();
    EXPECT_EQ(get<Text>("Canvas/Cash")->text, "350");
}

TEST_F(MenuTest, PanelsShowAndHideWithTheirAdverts) {
    open(menuScene(false));
    frames(40); // the adverts load
    auto* menu = host->world.findComponent<MenuManager>();
    ASSERT_EQ(nets->overlay().banners.size(), 1u) << "the top banner shows with the menu";

    // The settings panel brings a second banner, and closing it must remove that one alone: 1, 2,
    // then 1 again.
    menu->onSettings();
    EXPECT_TRUE(active("Canvas/Settings"));
    EXPECT_EQ(nets->overlay().banners.size(), 2u);
    menu->onSettingQuit();
    EXPECT_FALSE(active("Canvas/Settings"));
    EXPECT_EQ(nets->overlay().banners.size(), 1u);

    menu->onExit();
    EXPECT_TRUE(active("Canvas/Exit"));
    EXPECT_TRUE(fullScreenAd()) << "the video network's advert is ready, so it shows";
    menu->onQuitNo();
    EXPECT_FALSE(active("Canvas/Exit"));
    EXPECT_FALSE(host->world.app().quitRequested());
    // The handler is called directly, so it works although onQuitNo has already closed the panel.
    // The quit is only recorded, which lets the checks after it run.
    menu->onQuitYes();
    EXPECT_TRUE(host->world.app().quitRequested());
    EXPECT_TRUE(nets->overlay().banners.empty()) << "the banners are destroyed on the way out";
}

TEST_F(MenuTest, LinksOpenTheProjectsAddresses) {
    open(menuScene(false));
    auto* menu = host->world.findComponent<MenuManager>();
    // lastUrl keeps just the latest address, so each check has to come before the next link is
    // opened.
    menu->onPrivacy();
    EXPECT_EQ(host->world.app().lastUrl(), "https://test.example/privacy");
    menu->onRateus();
    EXPECT_EQ(host->world.app().lastUrl(), "https://test.example/rate");
    menu->onMore();
    EXPECT_EQ(host->world.app().lastUrl(), "https://test.example/games");
}

TEST_F(MenuTest, FreeCashPlaysTheRewardedVideoOnlyWhenItIsReady) {
    // With the "empty" advert setup no video becomes ready, so the request must end in one log
    // line and no advert.
    open(menuScene(false), "empty");
    auto* menu = host->world.findComponent<MenuManager>();
    menu->onGetReward();
    EXPECT_EQ(log.count("Your Ad is not Ready"), 1);
    EXPECT_FALSE(fullScreenAd());
    TearDown();
    SetUp();

    store->setInt("Cash", 10);
    open(menuScene(false), "reward,latency=0.1,video=1");
    frames(10);
    host->world.findComponent<MenuManager>()->onGetReward();
    ASSERT_TRUE(fullScreenAd());
    // The wait is capped at 200 steps, so a video that never closes cannot hang the test.
    runUntil([&] { return !fullScreenAd(); }, 200 * kStep);
    // The label is refreshed once a frame, so the reward needs one more frame to appear: 10 + 100
    // = 110.
    frame();
    EXPECT_EQ(get<Text>("Canvas/Cash")->text, "110");
}

TEST_F(MenuTest, LevelOneStoresTheLevelAndLoadsTheGameplayScene) {
    open(menuScene(false));
    host->world.findComponent<MenuManager>()->LevelOne(5);
    // The level is stored at once, before the frame in which the scene changes, so the gameplay
    // scene can read it when it starts.
    EXPECT_EQ(store->getInt("currentLevel"), 5);
    frame();
    EXPECT_EQ(host->scenes->activeIndex(), 1);
    EXPECT_FALSE(fullScreenAd());
}

} // namespace
} // namespace tf::fetest
