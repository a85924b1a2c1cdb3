// The whole loop on the shipped content, through UI clicks only: the menu, buying and choosing
// a robot in the garage, the level selection, level 1 with a scripted win, the double-cash
// video and the next level.
#include "ads/AdsManager.h"
#include "platform/packages/ads/AdNetworks.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "progression/GameManager.h"
#include "support/SceneHarness.h"

namespace tf {
namespace {

constexpr float kStep = 1.0f / 60.0f;

class WholeLoop : public testsupport::SceneHarness {
  protected:
    AdNetworks* nets = nullptr;

    void SetUp() override {
        step = kStep;
        AdsManager::resetRun();
        HostConfig config;
        config.ads = "reward,latency=0.2,video=1";
        makeHost(config);
        nets = host->world.system<AdNetworks>();
    }
    void TearDown() override {
        host.reset();
        AdsManager::resetRun();
    }
    void click(const std::string& path) {
        std::string why;
        ASSERT_TRUE(UiSystem::click(host->world, path, &why)) << path << ": " << why;
        frames(1);
    }
    /// Lets every full-screen advert play out (they are watched to the end).
    void watchAdverts() {
        runUntil([&] { return nets->overlay().screens.empty(); }, 20);
        ASSERT_TRUE(nets->overlay().screens.empty());
    }
    std::string text(const std::string& path) const {
        Entity* e = host->world.findByPath(path);
        return e && e->getComponent<Text>() ? e->getComponent<Text>()->text : "<none>";
    }
    bool active(const std::string& path) const {
        Entity* e = host->world.findByPath(path);
        return e && e->activeInHierarchy();
    }
};

TEST_F(WholeLoop, MenuGarageLevelWinDoubleCashNext) {
    store->setInt("Cash", 2000);
    ASSERT_EQ(host->scenes->loadNow(0), "");
    frames(30);
    EXPECT_EQ(text("Canvas/Cash/Amount"), "2000");

    // The garage: show robot 2, buy it, choose it, go back.
    click("Canvas/Panel/Garage");
    ASSERT_TRUE(active("Canvas/Garage"));
    click("Canvas/Garage/Robot 2");
    EXPECT_EQ(text("Canvas/Garage/Name"), "Vanguard");
    EXPECT_TRUE(active("Garage Stand/Robot 1"));
    EXPECT_FALSE(active("Garage Stand/Robot 0"));
    EXPECT_TRUE(active("Canvas/Garage/Buy"));
    click("Canvas/Garage/Buy");
    EXPECT_EQ(store->getInt("Cash"), 500);
    EXPECT_FALSE(active("Canvas/Garage/Buy"));
    EXPECT_FALSE(active("Canvas/Garage/Robot 2/Locked"));
    click("Canvas/Garage/Select");
    EXPECT_EQ(store->getInt("myRobot"), 1);
    click("Canvas/Garage/Back");

    // The level selection: only level 1 is open on a first run.
    click("Canvas/Panel/Play");
    std::string why;
    EXPECT_FALSE(UiSystem::click(host->world, "Canvas/Level Select/Window/Grid/Level 2", &why));
    click("Canvas/Level Select/Window/Grid/Level 1");
    ASSERT_EQ(host->scenes->activeIndex(), 1);
    EXPECT_EQ(store->getInt("currentLevel"), 1);
    watchAdverts(); // the level start's interstitial
    auto* gm = host->world.findComponent<GameManager>();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->currentLevel, 1);

    // The scripted win: the briefing runs out, then every enemy of the level goes down.
    frames(150);
    for (const char* tag : {"Enemy", "EnemyCar", "EnemyFly"})
        for (Entity* e : host->world.listWithTag(tag)) e->setActive(false);
    runUntil([&] { return active("HUD/Level Complete"); }, 5);
    ASSERT_TRUE(active("HUD/Level Complete"));
    EXPECT_EQ(store->getInt("Cash"), 1000);
    EXPECT_EQ(store->getInt("levelComplete"), 2);
    EXPECT_EQ(text("HUD/Level Complete/Window/Score"), "500");
    watchAdverts(); // the level-complete video, watched to the end: 100 more
    EXPECT_EQ(store->getInt("Cash"), 1100);

    click("HUD/Level Complete/Window/Double Cash");
    watchAdverts();
    ASSERT_TRUE(nets->waitForEvents());
    frames(2);
    EXPECT_EQ(store->getInt("Cash"), 1600);
    EXPECT_EQ(text("HUD/Level Complete/Window/Score"), "1000");
    EXPECT_FALSE(active("HUD/Level Complete/Window/Double Cash"));

    click("HUD/Level Complete/Window/Next");
    EXPECT_EQ(host->scenes->activeIndex(), 1);
    EXPECT_EQ(store->getInt("currentLevel"), 2);
    gm = host->world.findComponent<GameManager>();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->currentLevel, 2);
    EXPECT_EQ(host->world.time().timeScale(), 1.0f);
    EXPECT_EQ(log.countAtLeast(LogLevel::Error), 0);
}

TEST_F(WholeLoop, TheMenusRangeButtonsOpenTheAirDefenceRanges) {
    for (auto [button, scene] : {std::pair{"Canvas/Range", "Example Scene"}, std::pair{"Canvas/Range Dusk", "Example1 Scene"}}) {
        SCOPED_TRACE(button);
        ASSERT_EQ(host->scenes->loadNow(0), "");
        frames(2);
        click(button);
        EXPECT_EQ(host->scenes->active().name, scene);
    }
    EXPECT_EQ(log.countAtLeast(LogLevel::Error), 0);
}

} // namespace
} // namespace tf
