// Level 1 of the real gameplay scene played by keys, as a person would: walk, jump, fly,
// change to the car, drive, take off as the flying car and come back as the robot.
#include "platform/core/World.h"
#include "platform/packages/ballistics/BulletGun.h"
#include "platform/packages/character/ThirdPersonController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UiSystem.h"
#include "player/TransformObject.h"
#include "progression/GameManager.h"
#include "support/ShippedContent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tf {
namespace {

class PlayLevelOne : public testsupport::ShippedContent {
  protected:
    TransformObject* tx = nullptr;

    void SetUp() override {
        ShippedContent::SetUp();
        store->setInt("myRobot", 1);
        ASSERT_NO_FATAL_FAILURE(loadLevel(1));
        tx = host->world.findComponent<TransformObject>();
        ASSERT_NE(tx, nullptr);
        ASSERT_EQ(TransformObject::validate(*tx), "");
    }
    void tap(Key k) {
        key(k, true);
        runFor(0.1f);
        key(k, false);
        runFor(0.05f);
    }
    /// After the briefing: to the car, then up as the flying car; the flying car's body.
    Entity* takeOff() {
        runFor(5.5f);
        tap(Key::Num1);
        runFor(4.5f);
        tap(Key::Num2);
        runFor(2.6f);
        return tx->flyBody();
    }
    static float flat(const vec3& a, const vec3& b) { return glm::length(vec2(a.x - b.x, a.z - b.z)); }
};

TEST_F(PlayLevelOne, WalkJumpFlyDriveTakeOffAndComeBack) {
    runFor(5.5f); // the briefing closes itself
    Entity* robot = tx->robotBody();
    ASSERT_EQ(robot->name(), "Robot 2");
    auto* body = robot->getComponent<ThirdPersonController>();
    const vec3 start = robot->transform().position();
    EXPECT_NEAR(start.z, -12, 0.5f) << "at the level's start pad";

    // Look round (a 1200 px drag with the look button held turns the view half way round),
    // then walk back down the main road.
    host->input.mouseButtonEvent(MouseButton::Right, true);
    host->input.mouseMotion(1200, 0);
    runFor(0.1f);
    host->input.mouseButtonEvent(MouseButton::Right, false);
    host->input.keyEvent(Key::W, true);
    runFor(2.0f);
    host->input.keyEvent(Key::W, false);
    EXPECT_GT(flat(robot->transform().position(), start), 6.0f);
    EXPECT_TRUE(body->isGrounded);

    tap(Key::Space); // a jump carries into flight
    runFor(0.6f);
    EXPECT_TRUE(body->isFlying);
    EXPECT_GT(robot->transform().position().y, 1.0f);
    host->input.keyEvent(Key::Num8, true); // climb
    runFor(1.0f);
    host->input.keyEvent(Key::Num8, false);
    EXPECT_GT(robot->transform().position().y, 5.0f);
    tap(Key::Num9); // flight off: fall back to the ground
    runFor(2.0f);
    EXPECT_TRUE(body->isGrounded);
    EXPECT_FALSE(body->isFlying);

    tap(Key::Num1); // to the car
    runFor(3.6f);
    Entity* car = tx->carBody();
    ASSERT_TRUE(car->activeInHierarchy());
    EXPECT_FALSE(robot->activeInHierarchy());
    runFor(1.0f); // dropped onto its wheels
    const vec3 parked = car->transform().position();
    host->input.keyEvent(Key::W, true); // on south along the road
    float driven = 0;
    for (int i = 0; i < 20 && driven < 50; ++i) {
        runFor(0.5f);
        driven = flat(car->transform().position(), parked);
    }
    host->input.keyEvent(Key::W, false);
    EXPECT_GE(driven, 50.0f);
    runFor(1.0f);

    tap(Key::Num2); // take off
    runFor(2.6f);
    Entity* flyer = tx->flyBody();
    ASSERT_TRUE(flyer->activeInHierarchy());
    EXPECT_FALSE(car->activeInHierarchy());
    EXPECT_GT(flyer->transform().position().y, 10.0f);
    EXPECT_EQ(host->world.findComponent<GameManager>()->panelNumber, 2);

    tap(Key::Num1); // land as the robot
    runFor(1.6f);
    EXPECT_TRUE(robot->activeInHierarchy());
    EXPECT_FALSE(flyer->activeInHierarchy());
    runFor(3.0f);
    EXPECT_TRUE(body->isGrounded);
    EXPECT_EQ(host->world.findComponent<GameManager>()->panelNumber, 0);
}


TEST_F(PlayLevelOne, AFlyingCarBelowMinusTwentyTurnsBackIntoTheCarOnItsOwn) {
    Entity* flyer = takeOff();
    ASSERT_TRUE(flyer->activeInHierarchy());
    // Off the end of the land: the flight model asks for the car every frame it is that low.
    vec3 p = flyer->transform().position();
    flyer->getComponent<Rigidbody>()->setPosition(vec3(p.x, -25, p.z));
    runFor(0.5f);
    EXPECT_TRUE(tx->hasPendingCall("TransformCarFromFlyingCarAuto"));
    runFor(1.2f);
    EXPECT_FALSE(flyer->activeInHierarchy());
    EXPECT_TRUE(tx->carBody()->activeInHierarchy());
    EXPECT_EQ(host->world.findComponent<GameManager>()->panelNumber, 1);
}

// The flying form's fire button on its panel fires the flying car's own guns.
TEST_F(PlayLevelOne, TheFlyingCarsFireButtonFiresItsGuns) {
    Entity* flyer = takeOff();
    ASSERT_TRUE(flyer->activeInHierarchy());
    std::vector<BulletGun*> guns;
    for (const char* name : {"Gun L", "Gun R"}) {
        Entity* gun = flyer->transform().find(name);
        ASSERT_NE(gun, nullptr) << name;
        guns.push_back(gun->getComponent<BulletGun>());
        ASSERT_EQ(guns.back()->shotsFired(), 0) << name;
    }
    std::string why;
    ASSERT_TRUE(UiSystem::click(host->world, "HUD/Flyer Buttons/Fire", &why)) << why;
    EXPECT_TRUE(log.contains("Fly Shoot Button"));
    for (BulletGun* gun : guns) EXPECT_EQ(gun->shotsFired(), 1);
}

} // namespace
} // namespace tf
