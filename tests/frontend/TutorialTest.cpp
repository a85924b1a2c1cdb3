// The tutorial: the images each level switches, the level 5 flying hint, the car pointer, the
// controls hidden at set-up, and the level 3 pointer. The level 1 hints, which follow a real
// enemy robot, are in TutorialEnemyHintsTest.
#include "frontend/PointerTutorial.h"
#include "frontend/TutorialManager.h"
#include "platform/core/ContentFile.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/packages/vehicle/CarFollowAI.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "progression/GameManager.h"
#include "support/Timeline.h"

#include <gtest/gtest.h>

#include <map>

namespace tf {

/// What the tutorial reads from the transformation controller.
class TransformStandIn : public Component {
  public:
    // currentRobo is an index into Robots; the scene below sets it to 1, which picks the second
    // entry, Titan.
    std::vector<EntityRef> Robots;
    int currentRobo = 0;
};

// Makes both fields loadable from scene JSON; the names must equal the keys used in
// tutorialScene().
TF_COMPONENT(TransformStandIn, Component) {
    t.field("Robots", &TransformStandIn::Robots).field("currentRobo", &TransformStandIn::currentRobo);
}

namespace {

// At 60 frames a second, 300 frames make 5 s; the timing checks below count in these frames.
constexpr float kStep = 1.0f / 60.0f;

// Each name serves twice, as an entity under Hints and as the TutorialManager field that refers to
// it, so the spelling, odd capitals included, must match the field exactly.
const char* const kImages[] = {"carTransform", "planeTransform", "enemyPointer", "joystickPointer",
                               "lockPointer", "punchPoiter", "mapPointer", "racePointer",
                               "turnPointer", "gunPointer", "missilePointer", "RobotImage",
                               "PlaneImage", "airplanePointer", "flyMissilePOinter"};

// Assembles the whole scene in code. References are written as entity paths, so renaming an entity
// here means changing the fields, and the paths used in the tests, along with it.
Json tutorialScene() {
    Json images = Json::array();
    Json fields = {{"EnemyCar", "Tank"}, {"gameManager", "Game"},
                   {"transformObject", "Player"}, {"UIButtons", {"Hud/Car Button", "Hud/Fly Button"}},
                   {"TutorialButton", {"Hud/Skip"}}};
    // Adds an image entity and the field pointing at it in one pass, so "gunPointer" becomes
    // Hints/gunPointer and the two lists cannot drift apart.
    for (const char* name : kImages) {
        images.push_back(Json{{"name", name}, {"components", {{"Image", Json::object()}}}});
        fields[name] = std::string("Hints/") + name;
    }
    return Json{{"entities",
                 Json::array({Json{{"name", "Hints"}, {"children", images}},
                              Json{{"name", "Hud"},
                                   {"children", Json::array({Json{{"name", "Car Button"}}, Json{{"name", "Fly Button"}},
                                                             Json{{"name", "Skip"}}})}},
                              Json{{"name", "Tank"}, {"components", {{"CarFollowAI", Json::object()}}}},
                              Json{{"name", "Game"}, {"components", {{"GameManager", Json::object()}}}},
                              Json{{"name", "Player"},
                                   {"components", {{"TransformStandIn", {{"Robots", {"Player/Striker", "Player/Titan"}},
                                                                         {"currentRobo", 1}}}}},
                                   {"children", Json::array({Json{{"name", "Striker"}}, Json{{"name", "Titan"}}})}},
                              Json{{"name", "Level 3 Pointer"},
                                   {"components", {{"PointerTutorial", {{"pointer", "Level 3 Pointer/Arrow"}}}}},
                                   {"children", Json::array({Json{{"name", "Arrow"}}})}},
                              Json{{"name", "Tutorial"}, {"components", {{"TutorialManager", fields}}}}})}};
}

// Runs the tutorial in a bare world with its own store and scene manager. tm is set by play(), so
// a test has to call that before using it.
class TutorialTest : public ::testing::Test, public testsupport::WorldTimeline {
  protected:
    LogCapture log;
    std::unique_ptr<Store> store = Store::openInMemory();
    SceneManager* scenes = nullptr;
    TutorialManager* tm = nullptr;

    void SetUp() override {
        step = kStep;
        world.makeCurrent();
        world.setStore(store.get());
        ProjectSettings project;
        project.scenes.push_back({"level", "level.json"});
        auto sm = std::make_unique<SceneManager>(world, project);
        // The raw pointer is taken before the move, which hands the manager to the world and
        // leaves sm empty.
        scenes = sm.get();
        world.addSystem(std::move(sm));
    }
    // Stores the level before loading, because the tutorial reads it while setting up. Every call
    // loads the scene afresh, so tm is looked up again and pointers from an earlier call must not
    // be kept. Pass false for firstFrame to change the scene before its first update.
    void play(int level, bool firstFrame = true) {
        store->setInt("currentLevel", level);
        // loadDocument returns an error text, and an empty one means success.
        ASSERT_EQ(scenes->loadDocument(tutorialScene(), "tutorial.json", 0), "");
        if (firstFrame) frame();
        tm = world.findComponent<TutorialManager>();
        ASSERT_NE(tm, nullptr);
    }
    // The lookup is not checked, so the name must be one of kImages and a scene must be loaded.
    Image& image(const std::string& name) { return *world.findByPath("Hints/" + name)->getComponent<Image>(); }
    bool shown(const std::string& name) { return image(name).enabled(); }
    bool active(const std::string& path) { return world.findByPath(path)->activeInHierarchy(); }
};

TEST_F(TutorialTest, LevelConditionSwitchesTheImagesOfEachLevel) {
    // Images a level switches on (+) or off (-); the others keep their authored state.
    std::map<int, std::map<std::string, bool>> expected = {
        {2, {{"carTransform", false}, {"planeTransform", false}, {"enemyPointer", false}, {"joystickPointer", false},
             {"lockPointer", false}, {"punchPoiter", false}, {"airplanePointer", false}}},
        {4, {{"carTransform", true}, {"planeTransform", false}, {"enemyPointer", false}, {"joystickPointer", false},
             {"lockPointer", false}, {"punchPoiter", false}, {"airplanePointer", false}, {"RobotImage", false},
             {"PlaneImage", false}, {"missilePointer", false}, {"gunPointer", false}}},
        {5, {{"carTransform", true}, {"enemyPointer", false}, {"joystickPointer", false}, {"lockPointer", false},
             {"punchPoiter", false}, {"airplanePointer", false}, {"RobotImage", false}, {"PlaneImage", true},
             {"missilePointer", false}, {"gunPointer", false}}},
        {7, {{"carTransform", true}, {"planeTransform", true}, {"enemyPointer", false}, {"joystickPointer", false},
             {"lockPointer", false}, {"punchPoiter", false}, {"RobotImage", true}, {"PlaneImage", true},
             {"missilePointer", false}, {"gunPointer", false}}},
    };
    // Level 0 is expected to switch the same images as level 7.
    expected[0] = expected[7];
    // One scene serves all cases: LevelCondition is called directly with each level, and the
    // images are reset before every call.
    play(1);
    // Both authored states are needed to prove that an unlisted image is left alone. Level 5 does
    // not list planeTransform, so it must stay on when authored on and off when authored off; with
    // one state alone, a switch to that same state would go unnoticed.
    for (auto& [level, switched] : expected)
        for (bool authored : {true, false}) {
            SCOPED_TRACE("level " + std::to_string(level) + (authored ? ", authored on" : ", authored off"));
            for (const char* name : kImages) image(name).setEnabled(authored);
            tm->LevelCondition(level);
            for (const char* name : kImages) {
                auto it = switched.find(name);
                // A listed image must have its listed state whatever was authored; an unlisted one
                // must still have the authored state.
                EXPECT_EQ(shown(name), it == switched.end() ? authored : it->second) << name;
            }
        }
}

TEST_F(TutorialTest, SetUpHidesTheControlsSlowsTheTutorialCarAndFindsThePlayersRobot) {
    play(2);
    EXPECT_EQ(tm->currentLevel, 2);
    // The first two paths come from UIButtons and the third from TutorialButton, so both lists are
    // covered.
    for (const char* path : {"Hud/Car Button", "Hud/Fly Button", "Hud/Skip"}) EXPECT_FALSE(active(path)) << path;
    EXPECT_FLOAT_EQ(world.findByPath("Tank")->getComponent<CarFollowAI>()->speed, 0.3f);
    ASSERT_TRUE(tm->playerCharacter);
    // currentRobo is 1, so the robot found is the second of Robots, not the first.
    EXPECT_EQ(tm->playerCharacter->name(), "Titan");
    EXPECT_TRUE(log.contains("Titan"));

    play(0); // no level stored: the controls stay
    EXPECT_TRUE(active("Hud/Car Button"));
}

TEST_F(TutorialTest, LevelFiveShowsTheFlyingHintOnceNoEnemyVehicleIsLeft) {
    // The first frame is held back so that the enemy list can be filled before the tutorial first
    // looks at it; an empty list would count as no vehicle left.
    play(5, false);
    auto* gm = world.findComponent<GameManager>();
    gm->gamePlayAiCars = {EntityRef(world.findByPath("Tank"))};
    frames(5);
    EXPECT_FALSE(shown("airplanePointer"));
    gm->gamePlayAiCars.clear();
    frame();
    EXPECT_TRUE(shown("airplanePointer"));
    // The list is still empty here, so the five frames show that the hint comes up once and is not
    // switched on again.
    image("airplanePointer").setEnabled(false); // the flying transformation was pressed
    frames(5);
    EXPECT_FALSE(shown("airplanePointer"));
    EXPECT_TRUE(tm->level5);
}

TEST_F(TutorialTest, CarPointerShowsTheFirstControlForFiveSeconds) {
    play(3);
    tm->carPointer();
    EXPECT_TRUE(active("Hud/Car Button"));
    EXPECT_FALSE(active("Hud/Fly Button"));
    // 295 frames are about 4.92 s, just short of the five seconds; the ten after them reach about
    // 5.08 s. The margin of five frames on either side keeps the test from hanging on the exact
    // frame.
    frames(295);
    EXPECT_TRUE(active("Hud/Car Button"));
    frames(10);
    EXPECT_FALSE(active("Hud/Car Button"));
}

TEST_F(TutorialTest, TheLevelThreePointerHidesInEveryOtherLevel) {
    // The arrow is authored active, so level 3 must leave it alone while a level below and one
    // above must hide it.
    for (int level : {1, 3, 7}) {
        SCOPED_TRACE(level);
        play(level);
        EXPECT_EQ(active("Level 3 Pointer/Arrow"), level == 3);
    }
}

} // namespace
} // namespace tf
