// The fight made readable, on level 1 of the shipped scene: a punch that lands shows its
// sparks and the hit marker in the frame it lands; the struck robot's health bar shows from
// the first hit and goes at its death, with a kill confirmation; a blow on the player's robot
// flashes the edges with an arrow towards the striker; the loss panel says why. A target that
// takes the place of a gone one starts from its own full bar.
#include "player/CombatHud.h"
#include "player/EnemyHealthBars.h"
#include "player/LossReason.h"
#include "player/RobotPunch.h"
#include "platform/ui/Text.h"
#include "LevelFixture.h"

#include <algorithm>

namespace tf {
namespace {

class HitFeedback : public testsupport::LevelFixture {
  protected:
    CombatHud* hud = nullptr;
    EnemyHealthBars* bars = nullptr;
    void SetUp() override {
        ShippedContent::SetUp();
        ASSERT_NO_FATAL_FAILURE(startLevel());
        hud = world().findComponent<CombatHud>();
        bars = world().findComponent<EnemyHealthBars>();
        ASSERT_TRUE(hud && bars);
    }
    bool barOver(const Entity* e) const {
        const auto& s = bars->shown();
        return std::any_of(s.begin(), s.end(), [&](const auto& b) { return b.target == e->id(); });
    }
};

TEST_F(HitFeedback, EachPunchShowsSparksAndMarkerInItsFrameAndTheBarLastsFromFirstHitToDeath) {
    Entity* foe = enemy();
    ASSERT_NE(foe, nullptr);
    calmEnemies();
    const vec3 at = robot->transform().position();
    place(*foe, at + vec3(0, 0, 2.0f), 180);
    place(*robot, at, 0);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_FALSE(barOver(foe)) << "no bar at full health";
    EXPECT_FALSE(hud->markerShown);

    auto* punch = robot->getComponent<RobotPunch>();
    auto* foeHp = foe->getComponent<DamageManager>();
    int landed = punch->landed, sparks = hud->sparks, hits = 0;
    bool barSeenWhileAlive = true, killShown = false;
    body->control().fire = true;
    for (int i = 0; i < 60 * 6 && foe->activeInHierarchy(); ++i) {
        frame();
        if (punch->landed > landed) {
            ++hits;
            landed = punch->landed;
            EXPECT_GT(hud->sparks, sparks) << "the sparks come in the frame the blow lands";
            EXPECT_TRUE(hud->markerShown) << "and so does the marker";
            sparks = hud->sparks;
            if (foeHp->hp > 0) barSeenWhileAlive &= barOver(foe);
        }
        killShown |= hud->killText == "Robot destroyed";
    }
    body->control().fire = false;
    ASSERT_FALSE(foe->activeInHierarchy()) << "the robot was punched down";
    EXPECT_GE(hits, 2);
    EXPECT_TRUE(barSeenWhileAlive) << "the bar shows from the first hit on";
    EXPECT_TRUE(killShown);
    frame();
    EXPECT_FALSE(barOver(foe)) << "no bar once it is dead";
    runFor(0.5f);
    EXPECT_FALSE(hud->markerShown) << "the marker goes after a moment";
}

TEST_F(HitFeedback, ATargetTakingTheSlotOfAHurtOneStartsFromItsOwnFullBar) {
    calmEnemies();
    const vec3 at = robot->transform().position() + vec3(0, 0, 4);
    auto target = [&](Entity* e, int hp) {
        e->transform().setPosition(at);
        e->addComponent<DamageManager>()->hp = hp;
        return e;
    };
    Entity* first = target(world().createEntity("Target"), 100);
    frame();
    first->getComponent<DamageManager>()->hp = 60;
    frame();
    ASSERT_TRUE(barOver(first)) << "a hurt target shows its bar";
    const uint32_t slot = first->id().index;
    world().destroy(first);
    frame();
    Entity* next = nullptr;
    for (int i = 0; i < 16 && !next; ++i)
        if (Entity* e = world().createEntity("Target"); e->id().index == slot) next = e;
    ASSERT_NE(next, nullptr) << "the freed slot is taken again";
    target(next, 60);
    frame();
    frame();
    EXPECT_FALSE(barOver(next)) << "60 is all the new target ever had: its bar is full and hidden";
}

TEST_F(HitFeedback, ABlowOnThePlayerFlashesTheEdgesWithAnArrowTowardsTheStriker) {
    Entity* foe = enemy();
    calmEnemies(foe);
    const vec3 at = robot->transform().position();
    // The striker stands to the robot's right as the camera looks.
    Entity* cam = world().findWithTag("MainCamera");
    ASSERT_NE(cam, nullptr);
    vec3 right = cam->transform().right();
    right.y = 0;
    right = glm::normalize(right);
    place(*foe, at + right * 1.8f, 0);
    auto* hp = robot->getComponent<DamageManager>();
    const int full = hp->hp;
    bool flashed = false;
    float angle = 0, expected = 0;
    for (int i = 0; i < 60 * 8 && !flashed; ++i) {
        frame();
        if (hp->hp < full) {
            flashed = hud->flashShown;
            angle = hud->arrowAngle();
            // Where the striker stands as the camera sees it: degrees clockwise from ahead.
            const Transform& c = cam->transform();
            const vec3 d = foe->transform().position() - c.position();
            expected = glm::degrees(std::atan2(glm::dot(d, c.right()), glm::dot(d, c.forward())));
        }
    }
    ASSERT_TRUE(flashed) << "the flash shows in the frame the blow lands";
    EXPECT_LT(angleBetween(angle, expected), 20) << "the arrow points towards the striker";
    runFor(1.0f);
    EXPECT_FALSE(hud->flashShown) << "and fades";
}

TEST_F(HitFeedback, TheLossPanelSaysWhy) {
    struct Case {
        bool destroyed;
        const char* reason;
    } cases[] = {{true, "You were destroyed"}, {false, "Time ran out"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        ASSERT_NO_FATAL_FAILURE(startLevel());
        calmEnemies();
        if (c.destroyed)
            robot->getComponent<DamageManager>()->hp = 0;
        else
            gm->maxTime = 0.05f;
        runFor(2.5f);
        auto* reason = world().findComponent<LossReason>();
        ASSERT_NE(reason, nullptr) << "the loss panel is up";
        EXPECT_EQ(reason->getComponent<Text>()->text, c.reason);
    }
}

} // namespace
} // namespace tf
