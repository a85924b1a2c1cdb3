// The player's robot and an enemy robot, both from the shared templates, fighting hand to
// hand: the enemy runs at the player and its blows drain the health bar until the level is
// lost; the player's fists fell an enemy in three punches.
#include "rules/DamageManager.h"
#include "platform/core/SceneManager.h"
#include "platform/packages/melee_ai/MeleeAI.h"
#include "platform/ui/Image.h"
#include "player/RobotPunch.h"
#include "progression/GameManager.h"
#include "support/SceneHarness.h"

namespace tf {
namespace {

class RobotFightTest : public testsupport::SceneHarness {
  protected:
    void loadFight(const std::string& player, const std::string& enemy) {
        makeHost(); // on the shipped content: the shared templates
        const std::string doc = R"({"settings": {"navigation": {"agentRadius": 0.6, "agentHeight": 2.6}},
          "entities": [
            {"name": "Ground", "layer": "Ground", "scale": [80, 1, 80],
             "components": {"BoxCollider": {"size": [1, 0.2, 1], "center": [0, -0.1, 0]}, "MeshRenderer": {"mesh": "Plane"},
                            "NavigationStatic": {}}},
            {"name": "Game", "components": {"GameManager": {}}},
            {"name": "Bar", "components": {"Image": {}}},
            {"name": "Health", "components": {"PlayerHealth": {"healthBar": "Bar", "gameManager": "Game"}}},
            {"name": "Hero", "template": "PlayerRobot", )" +
                                player + R"(},
            {"name": "Enemy", "template": "Robot Soldier", "active": true, )" +
                                enemy + R"(}]})";
        loadText(doc, 1, "fight.json");
    }
    DamageManager* hero() { return comp<DamageManager>("Hero"); }
};

TEST_F(RobotFightTest, AnEnemyRobotRunsAtThePlayersRobotAndItsBlowsDrainTheHealthBarUntilTheLevelIsLost) {
    loadFight(R"("components": {"DamageManager": {"hp": 30}})", R"("position": [0, 0, 12], "rotation": [0, 180, 0])");
    auto* ai = comp<MeleeAI>("Enemy");
    auto* bar = comp<Image>("Bar");
    auto* gm = comp<GameManager>("Game");
    ASSERT_NE(hero(), nullptr);
    EXPECT_TRUE(hero()->IsPlayer);
    frame();
    // In play, as after a level's briefing; without level records the controller would
    // call an empty level won, so its frame step is off: only the robot's death decides.
    gm->setEnabled(false);
    gm->winlost = false;
    bool chased = false;
    float lowest = 1;
    int frames = 0;
    for (; frames < 1500 && !gm->winlost; ++frames) {
        const int before = hero()->hp;
        frame();
        chased |= ai->isChasing;
        lowest = std::min(lowest, bar->fillAmount);
        // The bar shows the hit points as they were when it looked, before or after a blow.
        const float fill = bar->fillAmount;
        EXPECT_TRUE(std::abs(fill - before / 30.f) < 1e-4f || std::abs(fill - std::max(hero()->hp, 0) / 30.f) < 1e-4f)
            << fill;
    }
    EXPECT_TRUE(chased);
    ASSERT_TRUE(gm->winlost) << "the robot's death decides the level";
    EXPECT_EQ(lowest, 0.f);
    EXPECT_EQ(ai->blowsLanded, 6) << "30 hit points at 5 a blow";
    // Blows come 1.8 s apart once it has run the 10 m to the robot.
    EXPECT_GT(frames * step, 5 * 1.8f);
    EXPECT_LT(frames * step, 5 * 1.8f + 6.f);
    frame(); // the death sequence
    EXPECT_FALSE(find("Hero")->activeInHierarchy());
}

TEST_F(RobotFightTest, ThePlayersFistsFellAnEnemyRobotInThreePunchesAndMissWhatIsBehind) {
    loadFight(R"("position": [0, 0, 0])", R"("position": [0, 0, 2.2], "components": {"MeleeAI": {"enabled": false},
                                            "DamageManager": {"hp": 100}, "Hit_Box": {}}}, 
              {"name": "Crate", "position": [0, 0, -2.2], "components": {"BoxCollider": {"size": [1, 3, 1], "center": [0, 1.5, 0]},
                                                                         "DamageManager": {"hp": 100}, "Hit_Box": {}})");
    auto* punch = comp<RobotPunch>("Hero");
    auto* enemy = comp<DamageManager>("Enemy");
    runFor(0.2f);
    key(Key::LeftCtrl, true); // "Fire1", held
    runFor(0.4f);
    EXPECT_EQ(punch->landed, 1);
    EXPECT_EQ(enemy->hp, 66);
    runFor(0.6f);
    key(Key::LeftCtrl, false);
    runFor(0.3f);
    EXPECT_EQ(punch->punches, 3) << "one punch every 0.45 s while held";
    EXPECT_EQ(punch->landed, 3);
    EXPECT_FALSE(find("Enemy")->activeInHierarchy()) << "three punches of 34 beat 100 hit points";
    EXPECT_EQ(comp<DamageManager>("Crate")->hp, 100) << "nothing lands behind the robot";
    EXPECT_EQ(hero()->hp, 300) << "its own hit box is never struck";
}

} // namespace
} // namespace tf
