// The level controller's set-up: placing the record's entities, the briefing, the stored
// level out of range, and content whose arrays are too short.
#include "GameManagerScene.h"

namespace tf::gmtest {
namespace {

const Color kRed{1, 0, 0, 1};

// Returns a reference, so the edits below change the document itself. Index 0 is level 1.
Json& levelsOf(Json& doc) {
    return managerOf(doc)["levels"];
}

// Returns void because a fatal assertion leaves the function with a plain return. The null check
// has to stop here, before the entity is used.
void expectAt(Entity* e, const vec3& p) {
    ASSERT_NE(e, nullptr);
    vec3 at = e->transform().position();
    EXPECT_NEAR(glm::distance(at, p), 0.0f, 1e-4f) << e->path();
}

// The second record asks for a single robot, so reading the wrong one would show in the counts.
// Robots go to (100, 0, 0), (110, 0, 0) and (120, 0, 0); R3 lies beyond the count and stays as
// authored.
TEST_F(GameManagerTest, RobotsThreeLevelPlacesThreeRobotsAndSwitchesFlyersOff) {
    store->setInt("levelComplete", 5);
    // A changed time scale and a muted listener stand for what an earlier pause or result leaves
    // behind. The set-up has to bring both back to 1.
    host->world.time().setTimeScale(0.5f);
    host->audio->setListenerVolume(0);
    load(sceneWith({LevelSpec{.robots = 3, .time = 120}, LevelSpec{.robots = 1}}));
    EXPECT_EQ(host->world.time().timeScale(), 1.0f);
    EXPECT_EQ(host->audio->listenerVolume(), 1.0f);

    // A quaternion and its negative are the same rotation, so the check below takes the absolute
    // dot product and expects it near 1.
    quat authored = quatFromEuler(vec3(0, 45, 0));
    for (int i = 0; i < 3; ++i) {
        Entity* r = need("Robots/R" + std::to_string(i));
        EXPECT_TRUE(r->activeFlag()) << i;
        expectAt(r, markerPos(1, 0, i));
    }
    // Position only: the authored rotation stays.
    EXPECT_NEAR(std::abs(glm::dot(need("Robots/R0")->transform().rotation(), authored)), 1.0f, 1e-4f);
    EXPECT_FALSE(need("Robots/R3")->activeFlag()); // beyond the count: as authored
    // Flyers are authored active, so these two lines prove that a count of zero switches them off.
    // The cars further down were inactive from the start.
    EXPECT_FALSE(need("Flyers/F0")->activeFlag());
    EXPECT_FALSE(need("Flyers/F1")->activeFlag());
    EXPECT_FALSE(need("Cars/C0")->activeFlag());
    EXPECT_TRUE(need("Level1")->activeFlag());
    EXPECT_FALSE(need("Level2")->activeFlag());

    EXPECT_EQ(label("Mission").text, "You have to Destroy\nRobots = 3\nVehicles = 0\nFlying =0\nTime = 120");
    EXPECT_TRUE(log.contains("Current Level 1\nLevel Complete 5"));

    // A level without keys or boxes hides every one; they stay active and counted.
    for (const char* p : {"Keys/K0", "Keys/K1", "Boxes/B0", "Boxes/B1"}) {
        EXPECT_FALSE(shown(p)) << p;
        EXPECT_TRUE(need(p)->activeFlag()) << p;
    }
    // Hidden keys and boxes remain in the lists; later phases depend on those sizes, as an empty
    // list counts as finished.
    EXPECT_EQ(gm->gamePlaykey.size(), 2u);
    EXPECT_EQ(gm->gamePlayBox.size(), 2u);

    // The briefing frame already shows the counts, and the clock stands.
    const char* summary = "Still Left\nRobots = 3\nCars = 0\nFlying = 0";
    for (const char* l : {"Left0", "Left1", "Left2"})
        EXPECT_EQ(label(l).text, summary) << l;
    for (const char* l : {"robos", "Hrobos", "Frobos"})
        EXPECT_EQ(label(l).text, "3") << l;
    for (const char* l : {"hovers", "Hhovers", "Fhovers", "flyings", "Hflyings", "Fflyings"})
        EXPECT_EQ(label(l).text, "0") << l;
    EXPECT_EQ(label("Clock").text, "120");
    EXPECT_NE(label("Clock").color, kRed);
    EXPECT_TRUE(gm->winlost);
    EXPECT_TRUE(gm->hasPendingCall("StartGame"));
    EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 0);
}

// Plays the second of two records, so the positions show which level's markers were used: the
// robot goes to (200, 0, 0) and the extra to (200, 0, 120). Flyers are switched on without being
// moved. The time 90.5 appears unrounded in the mission text, while the clock rounds it up to 91.
TEST_F(GameManagerTest, VehiclesAndExtrasArePlacedAndAnnouncedFlyersStayAsAuthored) {
    store->setInt("levelComplete", 5);
    LevelSpec second{
        .robots = 1, .cars = 2, .flying = 2, .extraObject = 1, .time = 90.5f, .isextraObject = true};
    load(sceneWith({LevelSpec{.robots = 3}, second}), 2);

    EXPECT_TRUE(log.contains("Current Level 2\nLevel Complete 5"));
    EXPECT_TRUE(need("Level2")->activeFlag());
    EXPECT_FALSE(need("Level1")->activeFlag());
    expectAt(need("Robots/R0"), markerPos(2, 0, 0));
    EXPECT_FALSE(need("Robots/R1")->activeFlag());
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(need("Cars/C" + std::to_string(i))->activeFlag());
        expectAt(need("Cars/C" + std::to_string(i)), markerPos(2, 1, i));
        EXPECT_TRUE(need("Flyers/F" + std::to_string(i))->activeFlag());
    }
    EXPECT_TRUE(need("Extras/E0")->activeFlag());
    expectAt(need("Extras/E0"), markerPos(2, 4, 0));
    EXPECT_EQ(label("Mission").text, "You have to Destroy\nRobots = 1\nVehicles = 2\nFlying =2\nTime = 90.5");
    EXPECT_EQ(label("Left0").text, "Still Left\nRobots = 1\nCars = 2\nFlying = 2");
    EXPECT_EQ(label("Clock").text, "91");
}

// With three records, 0 and -4 play level 1, 4 and 9 play level 3, and 2 is in range and gives no
// warning.
TEST_F(GameManagerTest, StoredLevelOutOfRangePlaysTheNearestLevelWithOneWarning) {
    struct Case {
        int stored, plays, warnings;
    };
    for (Case c : {Case{0, 1, 1}, Case{-4, 1, 1}, Case{4, 3, 1}, Case{9, 3, 1}, Case{2, 2, 0}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        log.clear();
        // Level n asks for n robots, so the record in use shows in maxRobo.
        load(sceneWith({LevelSpec{.robots = 1}, LevelSpec{.robots = 2}, LevelSpec{.robots = 3}}), c.stored);
        EXPECT_EQ(gm->currentLevel, c.plays);
        EXPECT_EQ(gm->maxRobo, c.plays);
        EXPECT_TRUE(need("Level" + std::to_string(c.plays))->activeFlag());
        // The correction affects the manager's own number; the store keeps what was there.
        EXPECT_EQ(store->getInt("currentLevel"), c.stored);
        EXPECT_EQ(log.countAtLeast(LogLevel::Warning), c.warnings);
        // The warning names the stored number, whereas the line checked next names the level
        // played. The newline in that line ends the number, so 1 cannot match 10.
        EXPECT_EQ(log.count("currentLevel " + std::to_string(c.stored)), c.warnings);
        EXPECT_TRUE(log.contains("Current Level " + std::to_string(c.plays) + "\n"));
    }
}

// Unlike records that do not fit their arrays, an empty list does not stop the scene from loading:
// the set-up logs one error and the level does not start.
TEST_F(GameManagerTest, NoLevelRecordsIsReportedAndTheSceneRunsOn) {
    load(sceneWith({}), 1);
    EXPECT_EQ(log.countAtLeast(LogLevel::Error), 1);
    EXPECT_EQ(GameManager::validate(*gm), "GameManager has no level records");
    // Three seconds, well past the two of a normal briefing. winlost still being true with no call
    // pending shows that no start was scheduled.
    frames(180);
    EXPECT_TRUE(gm->winlost);
    EXPECT_FALSE(gm->hasPendingCall());
}

// Each case edits a valid two-level document, loads it and looks for parts of the message. The
// edits are arranged so that the array named in the expectation is the one that falls short.
TEST_F(GameManagerTest, LoadRefusesRecordsThatDoNotFitTheirArrays) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the edits capture nothing; they change the
        // document passed in.
        void (*edit)(Json& doc);
        std::vector<std::string> expect; // parts of the message; none: valid
    };
    const std::vector<Case> cases = {
        {"valid", [](Json&) {}, {}},
        {"robots beyond _Robots",
         [](Json& d) {
             // Three robots still fit the three markers of level 2, so _Robots, cut to two, is the
             // array reported.
             levelsOf(d)[1]["robots"] = 3;
             managerOf(d)["_Robots"] = Json::array({"Robots/R0", "Robots/R1"});
         },
         {"level 2", "_Robots", "3", "2"}},
        {"cars beyond their markers",
         [](Json& d) {
             // Two cars fit _Cars, but a single marker is left for them.
             levelsOf(d)[0]["cars"] = 2;
             levelsOf(d)[0]["enemyCarPosition"] = Json::array({"Level1/Car0"});
         },
         {"level 1", "enemyCarPosition"}},
        {"keys counted only in a key level",
         [](Json& d) {
             // The count goes beyond _key, yet the record is valid because iskey is not set. The
             // next case sets the flag and is refused.
             levelsOf(d)[0]["key"] = 2;
             managerOf(d)["_key"] = Json::array({"Keys/K0"});
         },
         {}},
        {"keys beyond _key",
         [](Json& d) {
             levelsOf(d)[0]["key"] = 2;
             levelsOf(d)[0]["iskey"] = true;
             managerOf(d)["_key"] = Json::array({"Keys/K0"});
         },
         {"level 1", "_key"}},
        {"boxes beyond their markers",
         [](Json& d) {
             levelsOf(d)[1]["box"] = 2;
             levelsOf(d)[1]["isbox"] = true;
             levelsOf(d)[1]["boxPostion"] = Json::array({"Level2/Box0"});
         },
         {"level 2", "boxPostion"}},
        {"extras beyond _ExtraObjects",
         [](Json& d) {
             // The marker is listed twice to cover both extras, which leaves _ExtraObjects, with
             // its one entry, as the array too short.
             levelsOf(d)[1]["extraObject"] = 2;
             levelsOf(d)[1]["isextraObject"] = true;
             levelsOf(d)[1]["extraObjectPosition"] = Json::array({"Level2/Extra0", "Level2/Extra0"});
         },
         {"level 2", "_ExtraObjects"}},
        {"empty entry within the count",
         [](Json& d) {
             // The array is long enough for two robots, but its second entry is null. Length alone
             // is therefore not enough; the entries within the count are looked at too.
             levelsOf(d)[0]["robots"] = 2;
             managerOf(d)["_Robots"] = Json::array({"Robots/R0", nullptr});
         },
         {"level 1", "entry 1 of _Robots", "empty"}},
        {"no time", [](Json& d) { levelsOf(d)[1]["time"] = 0; }, {"level 2", "time"}},
        {"two billion robots", [](Json& d) { levelsOf(d)[0]["robots"] = 2000000000; },
         {"level 1", "2000000000 robots", "_Robots holds 4"}},
        {"a clock past the float range", [](Json& d) { levelsOf(d)[0]["time"] = 1e39; },
         {"field 'levels': element 0: field \"time\": number 1e+39 is outside the float range"}},
        {"box without its first child",
         [](Json& d) { d["entities"][4]["children"][1].erase("children"); },
         {"_Box", "Boxes/B1", "child"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so one edit does not leak into the next.
        Json doc = sceneWith({LevelSpec{.robots = 1}, LevelSpec{.robots = 1}});
        c.edit(doc);
        // Loads through the scene list directly, because the returned text is what is being
        // tested; an empty string means the document was accepted.
        std::string problem = host->scenes->loadDocument(doc, "level_test.json", 1);
        if (c.expect.empty()) {
            EXPECT_EQ(problem, "");
            continue;
        }
        EXPECT_NE(problem.find("level_test.json: entity 'Game': component 'GameManager': "), std::string::npos)
            << problem;
        // The parts may appear in any order, but all of them have to be there.
        for (auto& part : c.expect)
            EXPECT_NE(problem.find(part), std::string::npos) << problem;
    }
}

TEST_F(GameManagerTest, ShortArraysAreSkippedAtRunTimeWithALogLine) {
    // The load refuses such records; code can still shorten the arrays before the set-up.
    load(sceneWith({LevelSpec{.robots = 1}, LevelSpec{.robots = 3, .key = 2, .iskey = true}}), 2, false);
    // This has to happen between the load, which has already checked the arrays, and the first
    // frame, which uses them. Passing false to load leaves that gap.
    gm->_Robots.resize(2);
    gm->levels[1].keyPosition.resize(1);
    frame();

    EXPECT_TRUE(need("Robots/R0")->activeFlag());
    EXPECT_TRUE(need("Robots/R1")->activeFlag());
    // Two lines for level 2, one for each shortened array: _Robots with two entries for three
    // robots, keyPosition with one marker for two keys.
    EXPECT_EQ(log.count("level 2"), 2);
    EXPECT_EQ(log.count("_Robots"), 1);
    EXPECT_EQ(log.count("keyPosition"), 1);
    // The key without a marker keeps its place and look; the other is placed and hidden.
    expectAt(need("Keys/K0"), markerPos(2, 2, 0));
    EXPECT_FALSE(shown("Keys/K0"));
    EXPECT_TRUE(shown("Keys/K1"));
    // maxRobo keeps the record's three, while the list in play and the label below count the two
    // robots that exist.
    EXPECT_EQ(gm->maxRobo, 3);
    skipBriefing();
    frames(30);
    EXPECT_EQ(gm->gamePlayRobots.size(), 2u);
    EXPECT_EQ(label("robos").text, "2");
}

// The fixture has four robots and three markers. The loop over the count has to stop at the
// arrays' ends and report each short array once; one warning per missing index would flood the
// log.
TEST_F(GameManagerTest, AHugeCountAtRunTimeWarnsOncePerArray) {
    load(sceneWith({LevelSpec{.robots = 1}}), 1, false);
    gm->levels[0].robots = 2000000000;
    frame();
    EXPECT_EQ(log.count("2000000000 robots"), 1);
    EXPECT_LE(log.countAtLeast(LogLevel::Warning), 3);
    // R0 to R2 have both an entity and a marker, so they are still placed and switched on.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(need("Robots/R" + std::to_string(i))->activeFlag()) << i;
}

} // namespace
} // namespace tf::gmtest
