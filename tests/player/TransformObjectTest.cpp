// The transformation controller on a small scene: set-up, every switch with its delay and
// end state, the form invariant over a whole sequence, double presses, the early panel
// close that cancels a switch, the robot's buttons and the tutorial chains.
#include "TransformScene.h"

#include <functional>

namespace tf::transformtest {

TF_COMPONENT(StandInTutorial, Component) {
    using S = StandInTutorial;
    // These strings must equal the keys that load() writes into the tutorial's JSON; "mapPointer",
    // for example, is given the path "HUD/mapPointer".
    t.field("enemyPointer", &S::enemyPointer)
        .field("joystickPointer", &S::joystickPointer)
        .field("carTransform", &S::carTransform)
        .field("turnPointer", &S::turnPointer)
        .field("racePointer", &S::racePointer)
        .field("mapPointer", &S::mapPointer)
        .field("gunPointer", &S::gunPointer)
        .field("airplanePointer", &S::airplanePointer)
        .field("carPointerButton", &S::carPointerButton);
}

namespace {

using TransformSetUp = TransformScene;
using Switches = TransformScene;
using TransformTutorial = TransformScene;

// The tolerance holds for each axis on its own, not for the distance: with 0.05, two points about
// 0.087 apart along the diagonal still pass.
void expectNear(const vec3& a, const vec3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(TransformSetUp, PlacesTheChosenRobotAtTheLevelsStartAndClosesTheBriefingAfterFiveSeconds) {
    load(1, 1);
    Entity* robot = need("Forms/Robot 1");
    EXPECT_EQ(tx->robotBody(), robot);
    EXPECT_EQ(tx->carBody(), need("Forms/Car 1"));
    EXPECT_EQ(tx->flyBody(), need("Forms/Flyer 1"));
    EXPECT_TRUE(robot->activeFlag());
    EXPECT_FALSE(need("Forms/Robot 0")->activeFlag());
    expectNear(robot->transform().position(), {10, 0, 20}, 0.05f);
    // The level's start pad is turned 90 degrees about y, which swings forward from +z to +x, so
    // this shows that the rotation is taken over as well as the position.
    EXPECT_NEAR(robot->transform().forward().x, 1, 1e-3f);
    EXPECT_EQ(mapTarget(), robot);
    EXPECT_EQ(gm->panelNumber, 0);
    EXPECT_FALSE(need("HUD/Weapon Rack")->activeFlag());
    EXPECT_FALSE(need("HUD/Map")->activeFlag());
    EXPECT_TRUE(log.contains("Current Level TransformObject1"));
    // Level 1: the first tank's and the first flyer's markers start off.
    EXPECT_FALSE(need("Enemies/Plane")->getComponent<MapMarker>()->enabled());

    // load() has already run one frame, so the two runs stop at about 4.92 s and 5.12 s, on either
    // side of the five-second close.
    runFor(4.9f);
    EXPECT_TRUE(need("HUD/Mission")->activeFlag());
    runFor(0.2f);
    EXPECT_FALSE(need("HUD/Mission")->activeFlag());
    EXPECT_TRUE(need("HUD/Weapon Rack")->activeFlag());
    EXPECT_TRUE(need("HUD/Map")->activeFlag());
}

TEST_F(TransformSetUp, LevelOneShowsTheFirstTanksMarkerOnceNoEnemyRobotIsLeft) {
    load(1, 0);
    // The level controller placed one soldier; while it stands the tank stays off the map.
    frames(5);
    auto* tank = need("Enemies/Tank")->getComponent<MapMarker>();
    EXPECT_FALSE(tank->enabled());
    EXPECT_FALSE(tx->dead);
    // Level 1 places one robot, so switching off the Soldier leaves no enemy standing although the
    // scene also holds a Guard.
    need("Enemies/Soldier")->setActive(false);
    runFor(2.5f); // the level controller lists the soldiers once its briefing is over
    EXPECT_TRUE(tank->enabled());
    EXPECT_TRUE(tx->dead);
    EXPECT_FALSE(need("Enemies/Plane")->getComponent<MapMarker>()->enabled());
}

// A stored choice past the garage's robots (an edited or older store) plays robot 0.
TEST_F(TransformSetUp, AStoredRobotOutOfRangePlaysRobotZeroWithOneWarning) {
    // Two robots make 0 and 1 the valid choices; the values lie just below the range, past it, and
    // at the top of the integer type.
    for (int stored : {7, -1, INT32_MAX}) {
        SCOPED_TRACE(stored);
        log.clear();
        load(2, stored);
        EXPECT_EQ(tx->robotBody(), find("Forms/Robot 0"));
        EXPECT_TRUE(find("Forms/Robot 0")->activeFlag());
        EXPECT_EQ(tx->carBody(), find("Forms/Car 0"));
        EXPECT_EQ(tx->flyBody(), find("Forms/Flyer 0"));
        EXPECT_EQ(mapTarget(), find("Forms/Robot 0"));
        // Ten more frames show that the warning is given once at set-up and not again each frame.
        frames(10);
        EXPECT_EQ(log.count("the stored \"myRobot\" " + std::to_string(stored) + " is not one of the 2 robots"), 1);
        EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 1) << "one line, and nothing else goes wrong";
        // Builds a new host for the next value; the first pass used the one made by the fixture.
        SetUp();
    }
}

enum class Start { Robot, Car, FlyingCar };
// What a switch does to the controller's flying value. Unchanged is compared with the value read
// before the press, and Cleared is checked right after the press as well as at the end.
enum class Flag { Set, Cleared, Unchanged };

// One row of the switch table: the method pressed by name, the form it starts from, the delay in
// seconds, and the pending call that must finish it. The remaining members are what the press and
// the completion should leave behind.
struct SwitchCase {
    const char* button;
    Start from;
    float delay;
    const char* completion;
    const char* endForm;
    int panel; // -1: unchanged
    Flag flying;
    const char* sound;
    const char* effectAt; // "robot", "car", "flyer" or "" for no effect
    // Where the new body waits before the completion (checked right after the press).
    std::function<void(TransformObject&)> placed;
};

TEST_F(Switches, EachSwitchWaitsItsDelayAndEndsInItsForm) {
    const vec3 up10(0, 10, 0), up20(0, 20, 0);
    const SwitchCase cases[] = {
        {"TransformCarButton", Start::Robot, 3.4f, "TransformCar", "car", 1, Flag::Set, "robot_to_car", "robot",
         [&](TransformObject& t) {
             // The car waits 10 above the robot and is kinematic, so gravity can't pull it down
             // before the completion.
             expectNear(t.carBody()->transform().position(), t.robotBody()->transform().position() + up10);
             EXPECT_TRUE(t.carBody()->getComponent<Rigidbody>()->isKinematic());
         }},
        {"TransformRobotFromCarButton", Start::Car, 2.4f, "TransformRobot", "robot", 0, Flag::Cleared, "robot_to_car",
         "car",
         [&](TransformObject& t) {
             expectNear(t.robotBody()->transform().position(), t.carBody()->transform().position());
         }},
        {"TransformRobotFromFlyingCarButton", Start::FlyingCar, 1.4f, "TransformRobotFromFlyingCar", "robot", 0,
         Flag::Cleared, "car_to_fly", "flyer",
         [&](TransformObject& t) {
             expectNear(t.robotBody()->transform().position(), t.flyBody()->transform().position());
             EXPECT_EQ(t.flyBody()->getComponent<Rigidbody>()->constraints(), BodyConstraints::FreezeAll);
         }},
        {"TransformCarFromFlyingCarButton", Start::FlyingCar, 1.4f, "TransformCarFromFlyingCar", "car", 1,
         Flag::Cleared, "fly_to_car", "flyer",
         [&](TransformObject& t) {
             // The button puts the car 10 below the flying car, unlike the automatic switch in the
             // last row, which puts it exactly where the flying car is.
             expectNear(t.carBody()->transform().position(), t.flyBody()->transform().position() - up10);
             EXPECT_EQ(t.flyBody()->getComponent<Rigidbody>()->constraints(), BodyConstraints::FreezeAll);
         }},
        {"TransformFlyingButton", Start::Car, 2.4f, "TransformFlying", "flying car", 2, Flag::Unchanged,
         "robot_to_car", "car",
         [&](TransformObject& t) {
             expectNear(t.flyBody()->transform().position(), t.carBody()->transform().position() + up20);
             auto* car = t.carBody()->getComponent<Rigidbody>();
             EXPECT_TRUE(car->isKinematic());
             EXPECT_EQ(car->constraints(), BodyConstraints::FreezeAll);
         }},
        {"TransformFromFlyingButton", Start::FlyingCar, 2.4f, "TransformFromFlying", "robot", -1, Flag::Unchanged,
         "robot_to_car", "",
         [&](TransformObject& t) {
             // Here the flying car is brought to the robot, not the robot to the flying car, so
             // the player ends up where the hidden robot was left.
             expectNear(t.flyBody()->transform().position(), t.robotBody()->transform().position());
         }},
        {"TransformCarFromFlyingCarButtonAuto", Start::FlyingCar, 1.4f, "TransformCarFromFlyingCarAuto", "car", 1,
         Flag::Unchanged, "fly_to_car", "flyer",
         [&](TransformObject& t) {
             expectNear(t.carBody()->transform().position(), t.flyBody()->transform().position());
         }},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.button);
        // A new host for each row keeps sounds and pending calls of the previous row out of the
        // exact comparisons below.
        SetUp();
        load(2, 0);
        closeMission();
        // The starting form is reached by calling the completions directly, which skips the
        // delays. A flying car start passes through the car first, since its take-off place is
        // measured from the car.
        if (c.from != Start::Robot) {
            tx->TransformCar();
            frames(30); // the car drops onto the ground
        }
        if (c.from == Start::FlyingCar) {
            // In the air, where the take-off button puts it, well clear of the floor.
            tx->flyBody()->transform().setPosition(tx->carBody()->transform().position() + vec3(0, 20, 0));
            tx->TransformFlying();
            frames(5);
        }
        const std::string before = formInPlay();
        const int panelBefore = gm->panelNumber;
        const bool flyingBefore = tx->flying;
        Entity* effectAt = std::string(c.effectAt) == "robot" ? tx->robotBody()
                           : std::string(c.effectAt) == "car" ? tx->carBody()
                           : std::string(c.effectAt) == "flyer" ? tx->flyBody()
                                                                : nullptr;
        // Read before the press, because a press can move bodies; the effect must appear where the
        // old form stood.
        const vec3 effectPlace = effectAt ? effectAt->transform().position() : vec3(0);

        ASSERT_TRUE(host->world.call(*tx, c.button));
        c.placed(*tx);
        EXPECT_EQ(sounds(), std::vector<std::string>{c.sound});
        EXPECT_EQ(effectShown(), effectAt != nullptr);
        if (effectAt) expectNear(need("Effect")->transform().position(), effectPlace);
        // The panel number changes with the press, while the form on screen changes only at the
        // completion.
        EXPECT_EQ(gm->panelNumber, c.panel < 0 ? panelBefore : c.panel);
        if (c.flying == Flag::Cleared) EXPECT_FALSE(tx->flying);

        // Brackets the delay by a few frames: for 3.4 s the old form must still be shown at 3.34
        // s, and the new one by 3.44 s.
        runFor(c.delay - 0.06f);
        EXPECT_EQ(formInPlay(), before) << "completed early";
        EXPECT_TRUE(tx->hasPendingCall(c.completion));
        runFor(0.1f);
        EXPECT_EQ(formInPlay(), c.endForm);
        EXPECT_FALSE(tx->hasPendingCall(c.completion));
        EXPECT_FALSE(effectShown());
        EXPECT_EQ(mapTarget(), std::string(c.endForm) == "robot" ? tx->robotBody()
                               : std::string(c.endForm) == "car" ? tx->carBody()
                                                                 : tx->flyBody());
        EXPECT_EQ(tx->flying, c.flying == Flag::Set ? true : c.flying == Flag::Cleared ? false : flyingBefore);
        // A press may freeze a body with FreezeAll; the completion has to lift that from the one
        // now in play, or it could not move.
        for (Entity* b : {tx->carBody(), tx->flyBody()})
            if (b->activeFlag()) EXPECT_EQ(b->getComponent<Rigidbody>()->constraints(), BodyConstraints::None);
        EXPECT_TRUE(log.contains(std::string("TransformObject: ") + c.completion + " completed"));
        TearDown();
    }
}

TEST_F(Switches, ExactlyOneFormIsShownAfterEveryCompletionThroughAllSevenSwitches) {
    load(2, 1);
    closeMission();
    struct Press {
        const char* button;
        const char* endForm;
    };
    // The order matters: each press must be valid from the form the row before it ends in.
    const Press script[] = {
        {"TransformCarButton", "car"},          {"TransformFlyingButton", "flying car"},
        {"TransformCarFromFlyingCarButton", "car"}, {"TransformRobotFromCarButton", "robot"},
        {"TransformCarButton", "car"},          {"TransformFlyingButton", "flying car"},
        {"TransformRobotFromFlyingCarButton", "robot"}, {"TransformCarButton", "car"},
        {"TransformFlyingButton", "flying car"}, {"TransformCarFromFlyingCarButtonAuto", "car"},
        {"TransformFlyingButton", "flying car"}, {"TransformFromFlyingButton", "robot"},
    };
    std::string expected = "robot";
    for (const Press& p : script) {
        SCOPED_TRACE(p.button);
        ASSERT_TRUE(host->world.call(*tx, p.button));
        // Four seconds, checked frame by frame: the old form until the completion, then the new.
        bool completed = false;
        // 200 frames of 0.02 s make 4 s, longer than the longest delay of 3.4 s, so no completion
        // is left over for the next press.
        for (int i = 0; i < 200; ++i) {
            frame();
            std::string now = formInPlay();
            if (!completed && now == p.endForm) completed = true;
            // Once completed is set it stays set, so a single frame that falls back to the old
            // form fails, as does one with two forms partly shown, which formInPlay() calls
            // "mixed".
            ASSERT_EQ(now, completed ? p.endForm : expected) << "frame " << i;
        }
        ASSERT_TRUE(completed);
        expected = p.endForm;
    }
    EXPECT_EQ(formInPlay(), "robot");
    EXPECT_EQ(mapTarget(), tx->robotBody());
}

TEST_F(Switches, ADoublePressSchedulesTwoCompletionsThatEndAlike) {
    load(2, 0);
    closeMission();
    tx->TransformCarButton();
    runFor(0.5f);
    tx->TransformCarButton();
    EXPECT_EQ(sounds().size(), 2u);
    // The presses at 0 and 0.5 s fall due at 3.4 and 3.9 s. At 3.5 s the first has run and the
    // second is still pending; at 4.0 s both are done.
    runFor(3.0f);
    EXPECT_EQ(formInPlay(), "car");
    EXPECT_TRUE(tx->hasPendingCall("TransformCar"));
    runFor(0.5f);
    EXPECT_EQ(formInPlay(), "car");
    EXPECT_FALSE(tx->hasPendingCall("TransformCar"));
    EXPECT_TRUE(tx->flying);
}

TEST_F(Switches, TwoDifferentSwitchesEndInTheFormWhoseCompletionRanLast) {
    load(2, 0);
    closeMission();
    tx->TransformCar();
    frames(30);
    tx->TransformFlyingButton();     // due in 2.4 s
    runFor(0.5f);
    tx->TransformRobotFromCarButton(); // due in 2.4 s, after the first
    // Stops at 3.1 s: the take-off was due at 2.4 s and the robot at 2.9 s, so the robot's
    // completion has the last word.
    runFor(2.6f);
    EXPECT_EQ(formInPlay(), "robot");
    EXPECT_EQ(gm->panelNumber, 0);
}

TEST_F(Switches, ClosingTheBriefingCancelsASwitchStartedBeforeIt) {
    load(2, 0);
    runFor(1.0f);
    tx->TransformCarButton();
    runFor(3.5f);
    EXPECT_TRUE(tx->carBody()->activeFlag()) << "this switch was due before the panel closed";
    runFor(1.0f); // the panel closes and shows the robot's element 2, whatever form is in play
    // The weapon rack now shows beside the car, which formInPlay() would report as "mixed", so the
    // two are checked separately.
    EXPECT_TRUE(tx->RobotObjects[2]->activeFlag());
    EXPECT_TRUE(tx->carBody()->activeFlag());

    SetUp();
    load(2, 0);
    runFor(3.0f);
    tx->TransformCarButton(); // due at 6.4 s, after the panel closes at 5 s
    runFor(5.0f);
    EXPECT_EQ(formInPlay(), "robot");
    EXPECT_FALSE(tx->hasPendingCall("TransformCar"));
    EXPECT_TRUE(effectShown()) << "the effect stays until the next completion hides it";
    // The panel's timer is spent, so nothing cancels this second press and it completes after 3.4
    // s.
    tx->TransformCarButton();
    runFor(3.5f);
    EXPECT_EQ(formInPlay(), "car");
    EXPECT_FALSE(effectShown());
}

TEST_F(Switches, LeavingTheCarWithNoBodyInPlayKeepsTheRobotWhereItWas) {
    load(2, 0);
    closeMission();
    Entity* robot = tx->robotBody();
    vec3 at = robot->transform().position();
    // With a car in play this press moves the robot to the car; with none there is no place to
    // take, yet the completion still runs.
    tx->TransformRobotFromCarButton(); // neither the car nor the flying car is active
    expectNear(robot->transform().position(), at);
    runFor(2.5f);
    EXPECT_EQ(formInPlay(), "robot");
}

TEST_F(Switches, TheHiddenRobotRidesWithTheCarAndStaysWhereTheCarTookOff) {
    load(2, 0);
    closeMission();
    tx->TransformCarButton();
    runFor(3.5f);
    ASSERT_EQ(formInPlay(), "car");
    Entity* car = tx->carBody();
    car->getComponent<Rigidbody>()->setPosition(vec3(40, 0.1f, 40));
    frames(2);
    // The car was moved by hand, so a match after two frames shows that the hidden robot follows
    // it continuously, not just at the switch.
    expectNear(tx->robotBody()->transform().position(), car->transform().position(), 0.01f);
    tx->TransformFlyingButton();
    runFor(2.5f);
    ASSERT_EQ(formInPlay(), "flying car");
    vec3 takeOff = tx->robotBody()->transform().position();
    // Far from the take-off point, about 90 along x, so a robot that followed the flying car could
    // not pass the 0.5 tolerance.
    tx->flyBody()->getComponent<Rigidbody>()->setPosition(vec3(-50, 30, 0));
    frames(20);
    expectNear(tx->robotBody()->transform().position(), takeOff, 0.5f);
    tx->TransformFromFlyingButton();
    runFor(2.5f);
    EXPECT_EQ(formInPlay(), "robot");
    expectNear(tx->robotBody()->transform().position(), takeOff, 0.5f);
}

TEST_F(Switches, TheAutomaticSwitchRepeatedEveryFrameEndsInTheCar) {
    load(2, 0);
    closeMission();
    tx->TransformCar();
    frames(30);
    tx->TransformFlying();
    frames(2);
    // What the flight model does while the flying car stays below -20: a start every frame.
    int starts = 0;
    for (int i = 0; i < 200 && tx->flyBody()->activeFlag(); ++i, ++starts) {
        tx->TransformCarFromFlyingCarButtonAuto();
        frame();
    }
    // About 70 starts: the first one completes after 1.4 s and hides the flying car, so later
    // starts neither replace nor postpone it.
    EXPECT_NEAR(starts, 1.4f / kStep, 1.0f);
    EXPECT_EQ(formInPlay(), "car");
    runFor(1.5f); // the later completions repeat the same end state
    EXPECT_EQ(formInPlay(), "car");
    EXPECT_EQ(gm->panelNumber, 1);
}

TEST_F(Switches, TheRobotsButtonsAndJetsFollowItsGroundedFlag) {
    load(2, 0);
    closeMission();
    // One digit per button in the order listed: "01111" is the robot on the ground, and "10000" is
    // in the air with only the Ground button left.
    auto buttons = [&] {
        std::string s;
        for (const char* b : {"Ground", "Jump", "Lock", "Attack", "Car"})
            s += need(std::string("HUD/") + b + " Button")->activeFlag() ? '1' : '0';
        return s;
    };
    frames(5);
    EXPECT_EQ(buttons(), "01111");
    auto* jet = tx->robotBody()->getComponentInChildren<ParticleSystem>();
    EXPECT_FALSE(jet->isEmitting());
    auto* body = tx->robotBody()->getComponent<ThirdPersonController>();
    body->control().fly = true;
    body->control().flyUp = true;
    frames(20);
    // Ten frames in a row must agree, so a grounded flag that flickers in flight would be caught.
    for (int i = 0; i < 10; ++i) {
        frame();
        EXPECT_EQ(buttons(), "10000");
        EXPECT_TRUE(jet->isEmitting());
    }
    body->control().flyUp = false;
    body->control().flyDown = true;
    // Three seconds to come down and land; the test leaves fly as it set it, so touching the
    // ground has to bring the buttons back.
    frames(150);
    EXPECT_EQ(buttons(), "01111");
    EXPECT_FALSE(jet->isEmitting());
}

TEST_F(TransformTutorial, LevelOneChainsTheEnemyAndJoystickPointers) {
    load(1, 0, true);
    closeMission();
    EXPECT_TRUE(need("HUD/enemyPointer")->activeFlag());
    // Each pointer stays for 3 s, and the extra 0.05 s puts the check just after the change.
    runFor(3.05f);
    EXPECT_FALSE(need("HUD/enemyPointer")->activeFlag());
    EXPECT_TRUE(need("HUD/joystickPointer")->activeFlag());
    runFor(3.05f);
    EXPECT_FALSE(need("HUD/joystickPointer")->activeFlag());
}

TEST_F(TransformTutorial, LevelThreeChainsTheDrivingPointersFromTheCar) {
    load(3, 0, true);
    closeMission();
    EXPECT_TRUE(need("HUD/carTransform")->activeFlag());
    EXPECT_TRUE(need("HUD/carPointerButton")->activeFlag());
    tx->TransformCarButton();
    EXPECT_FALSE(need("HUD/carPointerButton")->activeFlag());
    // The chain starts from the car's completion at 3.4 s, then steps every 3 s, at about 6.4, 9.4
    // and 12.4 s; the checks fall shortly after each step.
    runFor(3.45f);
    EXPECT_TRUE(need("HUD/turnPointer")->activeFlag());
    EXPECT_TRUE(need("HUD/racePointer")->activeFlag());
    runFor(3.05f);
    EXPECT_FALSE(need("HUD/turnPointer")->activeFlag());
    EXPECT_TRUE(need("HUD/mapPointer")->activeFlag());
    runFor(3.05f);
    EXPECT_FALSE(need("HUD/mapPointer")->activeFlag());
    EXPECT_TRUE(need("HUD/gunPointer")->activeFlag());
    runFor(3.05f);
    EXPECT_FALSE(need("HUD/gunPointer")->activeFlag());
}

TEST_F(TransformTutorial, WithoutATutorialTheHintsAreSkipped) {
    load(3, 0, false);
    closeMission();
    tx->TransformCarButton();
    // With no tutorial set on the controller, 10 s runs past the times 3.4, 6.4 and 9.4 s at which
    // hints would change, and the switch must still end in the car.
    runFor(10);
    EXPECT_EQ(formInPlay(), "car");
}

} // namespace
} // namespace tf::transformtest
