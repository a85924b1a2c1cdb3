// The level 1 hints on a real enemy robot: its close-combat AI sees the player's robot, runs
// at it and punches, and the tutorial shows the lock hint when the chase first starts and the
// punch hint when the first swing starts, each for 3 s and never again in the level.
#include "frontend/TutorialManager.h"
#include "platform/packages/melee_ai/MeleeAI.h"
#include "platform/ui/Image.h"
#include "support/SceneHarness.h"

#include <optional>

namespace tf {
namespace {

// A walkable ground, the enemy at the origin facing +z with the player's robot ahead in plain
// sight, and the tutorial with its two level 1 hint images.
const char* const kArena = R"({"settings": {"navigation": {"agentRadius": 0.5, "agentHeight": 2, "cellSize": 0.25}},
  "entities": [
  {"name": "Ground", "layer": "Ground", "scale": [60, 1, 60],
   "components": {"BoxCollider": {"size": [1, 0.2, 1], "center": [0, -0.1, 0]}, "MeshRenderer": {"mesh": "Plane"},
                  "NavigationStatic": {}}},
  {"name": "Enemy", "layer": "EnemySoldier",
   "components": {"Rigidbody": {"mass": 90, "constraints": ["FreezeRotationX", "FreezeRotationZ"]},
     "CapsuleCollider": {"radius": 0.5, "height": 2.4, "center": [0, 1.2, 0]},
     "ThirdPersonController": {},
     "MeleeAI": {"idleTimeMin": 100, "idleTimeMax": 100, "viewDistance": 20, "attackInterval": 1.0}}},
  {"name": "Hero", "tag": "Player", "layer": "Player", "position": [0, 0, 10],
   "components": {"CapsuleCollider": {"radius": 0.5, "height": 2, "center": [0, 1, 0]}}},
  {"name": "Hints", "children": [
    {"name": "Lock", "components": {"Image": {"enabled": false}}},
    {"name": "Punch", "components": {"Image": {"enabled": false}}}]},
  {"name": "Tutorial", "components": {"TutorialManager": {"tutorialEnemyAI": "Enemy",
    "lockPointer": "Hints/Lock", "punchPoiter": "Hints/Punch"}}}]})";

// When a flag first went up, when a hint first showed and hid, and how often it showed.
struct Track {
    std::optional<double> firstCause, shownAt, hiddenAt;
    int showings = 0;
    bool was = false;
    void see(bool cause, bool shown, double now) {
        if (cause && !firstCause) firstCause = now;
        if (shown && !was) {
            ++showings;
            if (!shownAt) shownAt = now;
        }
        if (!shown && was && !hiddenAt) hiddenAt = now;
        was = shown;
    }
};

class TutorialEnemyHintsTest : public testsupport::SceneHarness {
  protected:
    Track lock, punch;
    MeleeAI* ai() { return comp<MeleeAI>("Enemy"); }
    /// Runs for the time, noting every frame what the enemy does and which hints show.
    void run(float seconds) {
        runFor(seconds, [&] {
            lock.see(ai()->state() == MeleeAI::chaseState(), comp<Image>("Hints/Lock")->enabled(), now());
            punch.see(ai()->isAttacking, comp<Image>("Hints/Punch")->enabled(), now());
        });
    }
    /// Puts the player's robot 10 m ahead of the enemy again: a fresh chase, then fresh blows.
    void stepAway() {
        Transform& enemy = find("Enemy")->transform();
        find("Hero")->transform().setPosition(enemy.position() + enemy.forward() * 10.f);
    }
};

TEST_F(TutorialEnemyHintsTest, LevelOneShowsTheLockAndPunchHintsOnceEachForThreeSecondsAsTheEnemyChasesAndAttacks) {
    for (int level : {1, 2}) {
        SCOPED_TRACE("level " + std::to_string(level));
        lock = punch = Track{};
        store->setInt("currentLevel", level);
        load(kArena);
        run(8);
        stepAway();
        run(8);

        ASSERT_TRUE(lock.firstCause) << "the enemy never chased";
        ASSERT_TRUE(punch.firstCause) << "the enemy never swung";
        if (level != 1) {
            EXPECT_EQ(lock.showings + punch.showings, 0) << "the hints belong to level 1";
            continue;
        }
        EXPECT_EQ(lock.showings, 1) << "the second chase shows nothing";
        EXPECT_EQ(punch.showings, 1) << "the later swings show nothing";
        ASSERT_TRUE(lock.shownAt && lock.hiddenAt && punch.shownAt && punch.hiddenAt);
        EXPECT_NEAR(*lock.shownAt, *lock.firstCause, step * 1.5) << "shown as the chase starts";
        EXPECT_NEAR(*punch.shownAt, *punch.firstCause, step * 1.5) << "shown as the first swing starts";
        EXPECT_LT(*lock.shownAt, *punch.shownAt) << "it runs at the robot before it punches";
        EXPECT_NEAR(*lock.hiddenAt - *lock.shownAt, 3.0, step * 1.5);
        EXPECT_NEAR(*punch.hiddenAt - *punch.shownAt, 3.0, step * 1.5);
    }
}

TEST_F(TutorialEnemyHintsTest, HintsAlreadyCoveredByTheFirstAndSecondPanelsStayHidden) {
    store->setInt("currentLevel", 1);
    load(kArena);
    frame();
    auto* tm = comp<TutorialManager>("Tutorial");
    tm->FirstPanel();
    tm->SecondPanel();
    run(8);
    ASSERT_TRUE(lock.firstCause && punch.firstCause);
    EXPECT_EQ(lock.showings + punch.showings, 0);
}

} // namespace
} // namespace tf
