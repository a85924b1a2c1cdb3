// The level's outcome: win and loss panels with cash, progress, analytics and adverts, the
// double-cash reward behind the frozen panel, pause and resume, the back key, and the buttons
// that leave the level.
#include "OutcomeScene.h"
#include "platform/input/Input.h"
#include "support/StoreFault.h"

namespace tf::gmtest {

TF_COMPONENT(FormStandIn, Component) {
    t.field("RobotObjects", &FormStandIn::RobotObjects);
}

namespace {

// Four equal records, so that level 3 has a successor and level 4 is the last one.
std::vector<LevelSpec> fourLevels() {
    return std::vector<LevelSpec>(4, LevelSpec{.robots = 2, .cars = 1, .time = 60});
}

// Builds a fragment to be found inside a logged line; for 4 it ends in "level_index":4}. The
// closing brace keeps it from also matching 41.
std::string completeEvent(int index) {
    return R"("event":"level_complete","params":{"level_index":)" + std::to_string(index) + "}";
}

// The win pays 500, so 1200 becomes 1700, and moves currentLevel from 3 to 4. That new number is
// stored as levelComplete when it is higher than the stored one: 2 rises to 4, while 7 stays.
TEST_F(OutcomeTest, WinningLevelThreePaysRecordsProgressAndFreezesBehindThePanel) {
    struct Case {
        int storedComplete, expectComplete;
        bool raised;
    };
    for (Case c : {Case{2, 4, true}, Case{7, 7, false}}) {
        SCOPED_TRACE(c.storedComplete);
        // The counts below must belong to this case alone, so lines logged by the one before are
        // dropped.
        log.clear();
        store->setInt("Cash", 1200);
        store->setInt("levelComplete", c.storedComplete);
        play(outcomeScene(fourLevels()), 3);
        win();
        EXPECT_EQ(store->getInt("Cash"), 1700);
        EXPECT_EQ(need("Win/Score")->getComponent<Text>()->text, "500");
        EXPECT_EQ(store->getInt("levelComplete"), c.expectComplete);
        EXPECT_EQ(gm->currentLevel, 4);
        // Both log lines are expected to carry the value stored before the win, not the raised
        // one.
        std::string b = std::to_string(c.storedComplete);
        EXPECT_EQ(log.count("If Condition \nCurrent Level 4Level COmplete " + b), c.raised ? 1 : 0);
        EXPECT_EQ(log.count("out of if Condition \nCurrent Level 4Level COmplete " + b), 1);
        EXPECT_EQ(log.count(completeEvent(4)), 1) << "the completed level plus one";

        for (const char* hidden : {"HUD/RobotUI", "HUD/CarUI", "HUD/FlyerUI", "HUD/Map", "HUD/Pause", "HUD/Health"})
            EXPECT_FALSE(active(hidden)) << hidden;
        EXPECT_EQ(timeScale(), 0.0f);
        EXPECT_EQ(volume(), 0.0f);
        EXPECT_TRUE(need("Audio/Music")->getComponent<AudioSource>()->mute());
        // Adverts: the video network's advert (it is ready), both banners.
        EXPECT_EQ(nets->overlay().banners.size(), 2u);
        // An assertion rather than an expectation, because the next line reads the first element.
        ASSERT_EQ(nets->overlay().screens.size(), 1u);
        EXPECT_EQ(nets->overlay().screens[0].kind, FullScreenKind::NetworkVideo);
        // The test framework runs this pair once for the whole test, so the loop runs it by hand
        // to give the next case a new host. Ending on SetUp leaves a live host for the framework's
        // own TearDown.
        TearDown();
        SetUp();
    }
}

// The pay and the unlock are one save: when the disk refuses either, neither is kept.
TEST_F(OutcomeTest, AWinTheDiskRefusesPartOfNeitherPaysNorUnlocks) {
    // The two keys are refused in turn, which shows that a failure of either write also holds back
    // the other.
    for (const char* refused : {"Cash", "levelComplete"}) {
        SCOPED_TRACE(refused);
        log.clear();
        // A separate file for each case, so a refusal set up for one key does not carry over to
        // the other case.
        const auto file = folder() / (std::string(refused) + ".db");
        store = Store::open(file);
        // The starting values have to be written before the refusal is set up, since one of these
        // keys cannot be written afterwards.
        store->setInt("Cash", 1200);
        store->setInt("levelComplete", 3);
        testsupport::refuseWritesOf(file, refused);
        play(outcomeScene(fourLevels()), 3);
        win();
        // Opening the file again reads what reached the disk, not what the store in use may hold.
        // A saved win would show 1700 and 4 here.
        auto saved = Store::open(file);
        EXPECT_EQ(saved->getInt("Cash"), 1200);
        EXPECT_EQ(saved->getInt("levelComplete"), 3);
        EXPECT_EQ(log.count("the win of level 3 could not be saved"), 1);
        TearDown();
        SetUp();
    }
}

// The sums run 1200 + 500 for the win = 1700, then + 100 for the advert shown with the panel =
// 1800. After the reset to 1700, doubling adds the win's 500 once more, giving 2200, and the panel
// goes from 500 to 1000.
TEST_F(OutcomeTest, DoubleCashPaysTheRewardOnceBehindTheFrozenPanel) {
    store->setInt("Cash", 1200);
    play(outcomeScene(fourLevels()), 3, "reward,latency=0.1,video=1");
    win();
    // The level-complete video of the video network, watched to the end, pays 100 of its own.
    runUntil([&] { return nets->overlay().screens.empty(); }, 10);
    ASSERT_TRUE(nets->overlay().screens.empty());
    ASSERT_EQ(store->getInt("Cash"), 1800);
    // Takes the advert's own 100 out again, so that the final sum shows the win and its doubling
    // alone.
    store->setInt("Cash", 1700);

    gm->onDoubleCash();
    ASSERT_EQ(nets->overlay().screens.size(), 1u);
    EXPECT_EQ(nets->overlay().screens[0].kind, FullScreenKind::RewardedVideo);
    runUntil([&] { return nets->overlay().screens.empty(); }, 10);
    // The reward is checked after the networks' events have arrived and a few frames have had the
    // chance to handle them, not as soon as the video closes.
    ASSERT_TRUE(nets->waitForEvents());
    frames(3);
    EXPECT_EQ(store->getInt("Cash"), 2200);
    EXPECT_EQ(need("Win/Score")->getComponent<Text>()->text, "1000");
    EXPECT_FALSE(active("Win/Reward"));
    EXPECT_EQ(timeScale(), 0.0f);
}

// Without a video nothing may change: the cash stays at 1200 + 500, the panel at 500, and the
// reward entry stays active, whereas a paid reward switches it off.
TEST_F(OutcomeTest, DoubleCashWithNoVideoLoadedDoesNothing) {
    store->setInt("Cash", 1200);
    play(outcomeScene(fourLevels()), 3, "empty");
    win();
    gm->onDoubleCash();
    // Sixty frames leave room for a late advert or payment to show up.
    frames(60);
    EXPECT_TRUE(nets->overlay().screens.empty());
    EXPECT_EQ(store->getInt("Cash"), 1700);
    EXPECT_EQ(need("Win/Score")->getComponent<Text>()->text, "500");
    EXPECT_TRUE(active("Win/Reward"));
}

// After a win the manager's currentLevel is already one higher, so onNext stores that number while
// onRestart has to store the level just played. From level 4 of four, onNext stores 5, and the
// set-up of the new scene brings it back to 4 without touching the store.
TEST_F(OutcomeTest, NextAndRestartAfterAWinLoadTheGameplaySceneAgain) {
    struct Case {
        const char* op;
        int level, storedAfter, playedAfter;
    };
    for (Case c : {Case{"onNext", 3, 4, 4}, Case{"onRestart", 3, 3, 3},
                   // After the last record: one past it is stored, the last level is played.
                   Case{"onNext", 4, 5, 4}}) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.level));
        play(outcomeScene(fourLevels()), c.level);
        win();
        // Kept for the comparison below and not dereferenced after the scene has been replaced.
        GameManager* before = gm;
        // Called by name, so that the table can choose the button.
        host->world.call(*gm, c.op);
        EXPECT_EQ(timeScale(), 1.0f);
        // The new scene is in place after this frame, so the manager has to be looked up again.
        frame();
        gm = host->world.findComponent<GameManager>();
        ASSERT_NE(gm, nullptr);
        EXPECT_NE(gm, before);
        EXPECT_EQ(host->scenes->activeIndex(), 1);
        EXPECT_EQ(store->getInt("currentLevel"), c.storedAfter);
        EXPECT_EQ(gm->currentLevel, c.playedAfter);
        EXPECT_FALSE(active("Win"));
        EXPECT_TRUE(nets->overlay().banners.empty()) << "restart and next hide both banners";
        TearDown();
        SetUp();
    }
}

// The record has one second on its clock and an enemy of each kind, so the run ends by time-out
// with targets left. Cash and levelComplete start at non-zero values to make an unwanted payment,
// raise or reset visible.
TEST_F(OutcomeTest, LossHidesTheRobotsLeftButNotTheVehiclesAndPaysNothing) {
    store->setInt("Cash", 300);
    store->setInt("levelComplete", 2);
    play(outcomeScene({LevelSpec{.robots = 2, .cars = 1, .flying = 1, .time = 1}}), 1);
    lose();
    EXPECT_FALSE(active("Robots/R0"));
    EXPECT_FALSE(active("Robots/R1"));
    EXPECT_TRUE(active("Cars/C0"));
    EXPECT_TRUE(active("Flyers/F0"));
    for (const char* hidden : {"HUD/RobotUI", "HUD/Map", "HUD/Pause", "HUD/Health"})
        EXPECT_FALSE(active(hidden)) << hidden;
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_EQ(volume(), 0.0f);
    EXPECT_EQ(store->getInt("Cash"), 300);
    EXPECT_EQ(store->getInt("levelComplete"), 2);
    EXPECT_EQ(log.count("level_complete"), 0);
    // The interstitial is loaded, so it shows; both banners too.
    ASSERT_EQ(nets->overlay().screens.size(), 1u);
    EXPECT_EQ(nets->overlay().screens[0].kind, FullScreenKind::Interstitial);
    EXPECT_EQ(nets->overlay().banners.size(), 2u);
}

// Panel 0 belongs to the robot and 1 to the car. A resume that switched on every panel, or the
// wrong one, would fail in one of the two cases.
TEST_F(OutcomeTest, PauseAndResumeBringBackOnlyThePanelOfTheFormInPlay) {
    struct Case {
        bool carForm;
        int panel;
    };
    for (Case c : {Case{false, 0}, Case{true, 1}}) {
        SCOPED_TRACE(c.carForm ? "car" : "robot");
        play(outcomeScene(fourLevels()), 1);
        skipBriefing();
        // Exactly one form is active and it must agree with the panel set below, because the test
        // expects both the panel and the health bar to follow the form in play.
        need("Player/Robot")->setActive(!c.carForm);
        need("Player/Car")->setActive(c.carForm);
        gm->setPanle(c.panel);
        auto* sfx = need("Audio/Sfx")->getComponent<AudioSource>();
        // A value other than full, to show that resuming sets the volume to 1 and does not restore
        // what it was.
        sfx->setVolume(0.3f);

        gm->onPAuse();
        EXPECT_TRUE(active("Paused"));
        // A pause leaves a tiny time scale, whereas a result sets exactly zero; the back-key test
        // relies on that difference.
        EXPECT_FLOAT_EQ(timeScale(), 0.0001f);
        EXPECT_EQ(volume(), 0.0f);
        EXPECT_TRUE(sfx->mute());
        for (const char* hidden : {"HUD/RobotUI", "HUD/Map", "HUD/Pause"})
            EXPECT_FALSE(active(hidden)) << hidden;
        EXPECT_EQ(active("HUD/Health"), c.carForm) << "only the robot form hides its health bar";
        EXPECT_EQ(nets->overlay().banners.size(), 2u);
        frames(5);

        gm->onResume();
        EXPECT_FALSE(active("Paused"));
        EXPECT_EQ(timeScale(), 1.0f);
        EXPECT_EQ(volume(), 1.0f);
        EXPECT_FALSE(sfx->mute());
        EXPECT_EQ(sfx->volume(), 1.0f) << "every source comes back at full volume";
        EXPECT_EQ(active("HUD/RobotUI"), c.panel == 0);
        EXPECT_EQ(active("HUD/CarUI"), c.panel == 1);
        EXPECT_FALSE(active("HUD/FlyerUI"));
        EXPECT_TRUE(active("HUD/Map"));
        EXPECT_TRUE(active("HUD/Pause"));
        EXPECT_TRUE(active("HUD/Health"));
        EXPECT_TRUE(nets->overlay().banners.empty());
        TearDown();
        SetUp();
    }
}

TEST_F(OutcomeTest, TheBackKeyPausesAndResumesButNotBehindAResult) {
    play(outcomeScene(fourLevels()), 1);
    skipBriefing();
    // The key is pressed first and the frame run after it, so the manager can react to the press
    // within that frame.
    auto press = [&] {
        SceneHarness::press(Key::Escape);
        frame();
    };
    press();
    EXPECT_TRUE(active("Paused"));
    EXPECT_FLOAT_EQ(timeScale(), 0.0001f);
    press();
    EXPECT_FALSE(active("Paused"));
    EXPECT_EQ(timeScale(), 1.0f);

    win();
    press();
    EXPECT_FALSE(active("Paused"));
    // Still exactly zero: a pause would have set 0.0001 and a resume 1.
    EXPECT_EQ(timeScale(), 0.0f);
}

// Pausing brings up both banners when adverts load. Leaving then takes the rectangle away, and the
// way home keeps the top one: two become one for scene 0, none for scene 1. The interstitial
// belongs to the two pause buttons, so onHome shows none even though one could load.
TEST_F(OutcomeTest, LeavingFromThePauseShowsAnInterstitialWhenOneIsLoaded) {
    struct Case {
        const char* op;
        const char* ads;
        int scene;
        bool interstitial, topBanner;
    };
    for (Case c : {Case{"onPauseHome", "fill", 0, true, true}, Case{"onPauseRestart", "fill", 1, true, false},
                   // Nothing loads at all: no interstitial, and no banner to show either.
                   Case{"onPauseHome", "empty", 0, false, false}, Case{"onHome", "fill", 0, false, true}}) {
        SCOPED_TRACE(std::string(c.op) + " " + c.ads);
        play(outcomeScene(fourLevels()), 2, c.ads);
        skipBriefing();
        gm->onPAuse();
        frames(3);
        host->world.call(*gm, c.op);
        // The scale is back at 1 as soon as the button's call returns, before the frame that
        // changes the scene.
        EXPECT_EQ(timeScale(), 1.0f);
        frame();
        EXPECT_EQ(host->scenes->activeIndex(), c.scene);
        // Leaving without a result keeps the stored level.
        EXPECT_EQ(store->getInt("currentLevel"), 2);
        // The emptiness test comes first, so the first element is read only when there is one.
        bool shown = !nets->overlay().screens.empty() &&
                     nets->overlay().screens[0].kind == FullScreenKind::Interstitial;
        EXPECT_EQ(shown, c.interstitial);
        int banners = int(nets->overlay().banners.size());
        EXPECT_EQ(banners, c.topBanner ? 1 : 0) << "the rectangle goes, the top banner shows on the way home";
        TearDown();
        SetUp();
    }
}

} // namespace
} // namespace tf::gmtest
