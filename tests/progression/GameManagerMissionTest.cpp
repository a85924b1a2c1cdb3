// The level controller's mission tracking: the briefing's grace, the clock and its label,
// time-outs against kills, and the key and box phases.
#include "GameManagerScene.h"

namespace tf::gmtest {
namespace {

const Color kRed{1, 0, 0, 1};

// With no enemies, keys or boxes asked for, this level has nothing left to destroy, so a win that
// came too early would show at once. The flag winlost is true in the briefing as well as after a
// result, so the pending GameComplete call is what tells the two states apart.
TEST_F(GameManagerTest, NothingIsDecidedDuringTheBriefing) {
    // No enemies at all: the level is won on the first evaluation, not before.
    load(sceneWith({LevelSpec{.time = 60}}));
    // Read after load has run the set-up frame, so the time measured is the delay of the pending
    // StartGame call, about two seconds.
    double started = host->world.time().time();
    while (gm->hasPendingCall("StartGame")) {
        // Ends the loop if the call does not fire; the 0.1 s beyond the delay is about six frames
        // of slack.
        ASSERT_LT(host->world.time().time() - started, 2.1);
        EXPECT_TRUE(gm->winlost);
        EXPECT_FALSE(wonPending());
        EXPECT_EQ(gm->maxTime, 60.0f); // the clock stands
        frame();
    }
    EXPECT_GE(host->world.time().time() - started, 2.0 - 1e-3);
    EXPECT_FALSE(gm->winlost);
    EXPECT_EQ(oneShots("Audio/Sfx"), 0);

    // The frame that fires StartGame clears winlost but decides nothing. The evaluation comes one
    // frame later, and this frame() is that one.
    frame();
    EXPECT_TRUE(gm->winlost);
    EXPECT_TRUE(wonPending());
    EXPECT_FALSE(lostPending());
    EXPECT_TRUE(need("Audio/Music")->getComponent<AudioSource>()->mute());
    EXPECT_EQ(oneShots("Audio/Sfx"), 1);
}

TEST_F(GameManagerTest, ClockLabelRoundsHalvesAwayTurnsRedBelowThirtyAndStaysRed) {
    load(sceneWith({LevelSpec{.robots = 1}}));
    Text& clock = label("Clock");
    struct Case {
        float left;
        const char* text;
        bool red;
    };
    // In the briefing the clock stands, so each frame shows exactly the value set.
    for (Case c :
         {Case{45, "45", false}, Case{30, "30", false}, Case{29.9f, "30", true}, Case{45, "45", true},
          Case{2.5f, "3", true}, Case{1.5f, "2", true}, Case{0.5f, "1", true}, Case{0.49f, "", true},
          Case{0.4f, "", true}, Case{0, "", true}, Case{-0.4f, "", true}, Case{-1.5f, "-2", true}}) {
        SCOPED_TRACE(c.left);
        gm->maxTime = c.left;
        frame();
        // The values hold only while the clock stands. Twelve cases take twelve frames, 0.2 s,
        // well inside the briefing.
        ASSERT_TRUE(gm->winlost);
        EXPECT_EQ(clock.text, c.text);
        EXPECT_EQ(clock.color == kRed, c.red);
    }
}

// One frame takes 1/60 s off the clock before anything is judged. From 0.01 that leaves about
// -0.007, a loss even when the last robot falls in the same frame; from 5 it leaves about 4.983,
// so the kill decides.
TEST_F(GameManagerTest, TheClockIsTestedBeforeTheTargets) {
    struct Case {
        float left;
        bool killLast;
        bool lost, won;
    };
    for (Case c : {Case{0.01f, true, true, false}, Case{0.01f, false, true, false},
                   Case{5, true, false, true}, Case{5, false, false, false}}) {
        SCOPED_TRACE(std::to_string(c.left) + (c.killLast ? " kill" : " no kill"));
        load(sceneWith({LevelSpec{.robots = 1}}));
        skipBriefing();
        gm->maxTime = c.left;
        // Switching the robot off stands for a kill, because an inactive enemy no longer counts.
        if (c.killLast) need("Robots/R0")->setActive(false);
        frame();
        EXPECT_NEAR(gm->maxTime, c.left - kStep, 1e-5f);
        EXPECT_EQ(lostPending(), c.lost);
        EXPECT_EQ(wonPending(), c.won);
        EXPECT_EQ(gm->winlost, c.lost || c.won);
        EXPECT_EQ(need("Audio/Music")->getComponent<AudioSource>()->mute(), c.lost || c.won);
        EXPECT_EQ(oneShots("Audio/Sfx"), (c.lost || c.won) ? 1 : 0);
    }
}

TEST_F(GameManagerTest, AfterATimeOutTheEvaluationStopsAndTheLossIsCalledLater) {
    load(sceneWith({LevelSpec{.robots = 1, .time = 1}}));
    skipBriefing();
    int ran = 0;
    // One second at 1/60 s a frame needs about 60 frames. Rounding in the repeated subtraction can
    // move that by one, and the cap of 120 keeps a stuck clock from hanging the test.
    while (!gm->winlost && ran < 120)
        frame(), ++ran;
    EXPECT_NEAR(ran, 60, 1);
    EXPECT_TRUE(lostPending());
    float frozen = gm->maxTime;
    need("Robots/R0")->setActive(false); // a late kill changes nothing
    // 95 frames are about 1.58 s, long enough for the delayed GameLost call to run.
    frames(95);
    EXPECT_FALSE(lostPending());
    EXPECT_FALSE(wonPending());
    EXPECT_EQ(host->world.time().timeScale(), 0.0f); // the loss, reached by its delayed call, froze the game
    EXPECT_EQ(gm->maxTime, frozen);
    EXPECT_EQ(label("Clock").text, "");
    EXPECT_EQ(label("robos").text, "1"); // the lists froze with the result
}

// Walks the whole key phase: enemies gone, notice up, notice down, keys taken one at a time. The
// boxes stay in the scene although the record does not ask for them, and being counted they keep
// the level open until the keys are gone.
TEST_F(GameManagerTest, KeysOnlyLevelShowsTheNoticeOnceRevealsTheKeysAndIsWonByTheLastKey) {
    load(sceneWith({LevelSpec{.robots = 1, .key = 2, .iskey = true}}));
    for (int i = 0; i < 2; ++i) {
        vec3 at = need("Keys/K" + std::to_string(i))->transform().position();
        EXPECT_LT(glm::distance(at, markerPos(1, 2, i)), 1e-4f);
    }
    skipBriefing();
    frames(10);
    Entity* notice = need("HUD/KeyPanel");
    EXPECT_FALSE(notice->activeFlag()); // an enemy is left
    EXPECT_FALSE(shown("Keys/K0"));

    need("Robots/R0")->setActive(false);
    frame();
    EXPECT_TRUE(notice->activeFlag());
    EXPECT_TRUE(gm->KeyBoxShow);
    EXPECT_TRUE(shown("Keys/K0"));
    EXPECT_TRUE(shown("Keys/K1"));
    EXPECT_FALSE(shown("Boxes/B0")); // hidden boxes stay hidden, active and counted
    EXPECT_FALSE(wonPending());

    double shownAt = host->world.time().time();
    // The notice lasts about three seconds: it must still be up just after 2.95 s, and the six
    // frames that follow, 0.1 s, carry the test past its end.
    while (host->world.time().time() - shownAt < 2.95)
        frame();
    EXPECT_TRUE(notice->activeFlag());
    frames(6);
    EXPECT_FALSE(notice->activeFlag());
    frames(60); // still in the key phase: the notice does not come back
    EXPECT_FALSE(notice->activeFlag());
    EXPECT_FALSE(gm->hasPendingCall("KeyBoxPanelOff"));

    host->world.destroy(need("Keys/K0"));
    // Carries out the destroy before the next frame, so that frame's evaluation already finds the
    // key gone.
    host->world.flushDestroys();
    frame();
    EXPECT_FALSE(wonPending());
    host->world.destroy(need("Keys/K1"));
    host->world.flushDestroys();
    frame();
    EXPECT_TRUE(wonPending());
    EXPECT_TRUE(gm->winlost);
}

// With no robots asked for, the first evaluation goes straight to the key and box phase. Emptying
// one list is enough: two keys taken win with both boxes left, while one key and one box leave one
// entry in each list and decide nothing.
TEST_F(GameManagerTest, KeysAndBoxesTogetherAreWonWhenEitherListIsEmpty) {
    struct Case {
        const char* name;
        std::vector<const char*> take;
        bool won;
    };
    const std::vector<Case> cases = {{"every key", {"Keys/K0", "Keys/K1"}, true},
                                     {"every box", {"Boxes/B0", "Boxes/B1"}, true},
                                     {"one of each", {"Keys/K0", "Boxes/B0"}, false},
                                     {"nothing", {}, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(sceneWith({LevelSpec{.key = 2, .box = 2, .iskey = true, .isbox = true}}));
        skipBriefing();
        for (auto* p : c.take)
            need(p)->setActive(false);
        frame();
        EXPECT_EQ(wonPending(), c.won);
        EXPECT_TRUE(gm->KeyBoxShow);
        if (!c.won) {
            // Neither undecided case takes K1 or B1, so both must be visible.
            for (const char* p : {"Keys/K1", "Boxes/B1"})
                EXPECT_TRUE(shown(p)) << p;
        }
    }
}

// The counterpart of the keys-only test above: there the hidden boxes keep the box list filled,
// here that list is empty from the start, which already meets the rule that one empty list wins.
TEST_F(GameManagerTest, KeysOnlyLevelInASceneWithoutBoxesIsWonWithTheEnemies) {
    Json doc = sceneWith({LevelSpec{.robots = 1, .key = 2, .iskey = true}});
    // Index 4 is "Boxes" in kBase. The manager's _Box names its children by path, so both have to
    // be emptied together.
    doc["entities"][4]["children"] = Json::array();
    managerOf(doc)["_Box"] = Json::array();
    load(doc);
    skipBriefing();
    frames(5);
    EXPECT_FALSE(wonPending());
    need("Robots/R0")->setActive(false);
    frame();
    EXPECT_TRUE(wonPending()); // no box is counted, so the keys do not hold the level
    // Both keys are still in play when the level is won.
    EXPECT_EQ(gm->gamePlaykey.size(), 2u);
}

} // namespace
} // namespace tf::gmtest
