/*
 * Builds level documents for the controller's tests and provides the fixture that loads and steps
 * them. sceneWith parses kBase and adds, for each spec, a root from levelRoot and a record from
 * levelRecord; the two meet through paths such as "Level2/Robot0", so names and counts must change
 * in both. Tests may edit the document through managerOf before GameManagerTest::load stores the
 * level number, loads the scene and keeps the manager in gm. The other fixture helpers need that
 * load first. Expected places come from markerPos, the same function that positions the markers.
 */
#pragma once
// A small gameplay scene for the level controller, loaded through the real scene loader:
// four enemy robots, two vehicles, two flyers, two keys and two boxes (each with a renderer
// and a first child), one extra entity, HUD labels, the two sounds, and one root per level
// with its markers ("LevelN/Robot0" ...). Level records are written from a short spec.
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "progression/GameManager.h"
#include "support/SceneHarness.h"

#include <string>
#include <vector>

namespace tf::gmtest {

// One frame at 60 frames a second. The tests turn frame counts into seconds with it, for example
// 95 frames into about 1.58 s.
constexpr float kStep = 1.0f / 60.0f;

// What a test wants to vary in a record; the rest comes from levelRecord. Callers use designated
// initialisers, which must follow the declaration order, so moving a field breaks them. A count of
// keys, boxes or extras and its flag are set separately on purpose, since a test may need a count
// without the flag.
struct LevelSpec {
    int robots = 0, cars = 0, flying = 0, key = 0, box = 0, extraObject = 0;
    float time = 120;
    bool iskey = false, isbox = false, isextraObject = false;
};

// Marker positions: level n, kind row z, index i.
inline vec3 markerPos(int level, int row, int i) {
    // Level 2, row 2, index 1 gives (210, 0, 60). Places stay distinct for up to ten markers in a
    // row: index 10 of level 1 would fall on index 0 of level 2.
    return vec3(100.0f * float(level) + 10.0f * float(i), 0.0f, 30.0f * float(row));
}

inline Json pos(const vec3& p) {
    return Json::array({p.x, p.y, p.z});
}

// The order of the entities matters. "Game" must stay last, because sceneWith and managerOf reach
// it through back(), and tests edit "Boxes" as index 4. Robots and cars start inactive and flyers
// active, so a test can see the set-up switch each kind the other way. R0 carries a rotation to
// show that placing leaves it alone. Keys and boxes need a MeshRenderer and a first child, since
// shown reads both.
inline const char* kBase = R"({
  "entities": [
    {"name": "Robots", "children": [
      {"name": "R0", "tag": "Enemy", "active": false, "rotation": [0, 45, 0]},
      {"name": "R1", "tag": "Enemy", "active": false},
      {"name": "R2", "tag": "Enemy", "active": false},
      {"name": "R3", "tag": "Enemy", "active": false}]},
    {"name": "Cars", "children": [
      {"name": "C0", "tag": "EnemyCar", "active": false},
      {"name": "C1", "tag": "EnemyCar", "active": false}]},
    {"name": "Flyers", "children": [{"name": "F0", "tag": "EnemyFly"}, {"name": "F1", "tag": "EnemyFly"}]},
    {"name": "Keys", "children": [
      {"name": "K0", "tag": "Key", "components": {"MeshRenderer": {}}, "children": [{"name": "Glow"}]},
      {"name": "K1", "tag": "Key", "components": {"MeshRenderer": {}}, "children": [{"name": "Glow"}]}]},
    {"name": "Boxes", "children": [
      {"name": "B0", "tag": "Box", "components": {"MeshRenderer": {}}, "children": [{"name": "Glow"}]},
      {"name": "B1", "tag": "Box", "components": {"MeshRenderer": {}}, "children": [{"name": "Glow"}]}]},
    {"name": "Extras", "children": [{"name": "E0", "active": false}]},
    {"name": "HUD", "children": [
      {"name": "Mission", "components": {"Text": {}}},
      {"name": "Clock", "components": {"Text": {}}},
      {"name": "Left0", "components": {"Text": {}}},
      {"name": "Left1", "components": {"Text": {}}},
      {"name": "Left2", "components": {"Text": {}}},
      {"name": "robos", "components": {"Text": {}}}, {"name": "hovers", "components": {"Text": {}}},
      {"name": "flyings", "components": {"Text": {}}}, {"name": "Hrobos", "components": {"Text": {}}},
      {"name": "Hhovers", "components": {"Text": {}}}, {"name": "Hflyings", "components": {"Text": {}}},
      {"name": "Frobos", "components": {"Text": {}}}, {"name": "Fhovers", "components": {"Text": {}}},
      {"name": "Fflyings", "components": {"Text": {}}},
      {"name": "KeyPanel", "active": false}]},
    {"name": "Audio", "children": [
      {"name": "Sfx", "components": {"AudioSource": {"playOnAwake": false}}},
      {"name": "Music", "components": {"AudioSource": {"clip": "menu_music", "loop": true}}}]},
    {"name": "Sound", "components": {"SoundManager": {}}},
    {"name": "Game", "components": {"GameManager": {
      "soundManager": "Sound",
      "_Robots": ["Robots/R0", "Robots/R1", "Robots/R2", "Robots/R3"],
      "_Cars": ["Cars/C0", "Cars/C1"],
      "_FlyingCar": ["Flyers/F0", "Flyers/F1"],
      "_key": ["Keys/K0", "Keys/K1"],
      "_Box": ["Boxes/B0", "Boxes/B1"],
      "_ExtraObjects": ["Extras/E0"],
      "KeyOrBoxPanel": "HUD/KeyPanel",
      "audioSource": "Audio/Sfx", "backgroundMusic": "Audio/Music",
      "gameWin": "pickup_chime", "gameLost": "explosion",
      "missionText": "HUD/Mission", "gameplayTimer": "HUD/Clock",
      "ingamemissionstatement": "HUD/Left0", "ingamemissionstatement1": "HUD/Left1",
      "ingamemissionstatement2": "HUD/Left2",
      "robos": "HUD/robos", "hovers": "HUD/hovers", "flyings": "HUD/flyings",
      "Hrobos": "HUD/Hrobos", "Hhovers": "HUD/Hhovers", "Hflyings": "HUD/Hflyings",
      "Frobos": "HUD/Frobos", "Fhovers": "HUD/Fhovers", "Fflyings": "HUD/Fflyings"
    }}}
  ]
})";

// Every record lists full marker arrays (3 robots, 2 cars, 2 keys, 2 boxes, 1 extra).
inline Json levelRecord(int n, const LevelSpec& s) {
    // Must equal the name levelRoot gives the same level, because it is the first part of the
    // marker paths.
    std::string root = "Level" + std::to_string(n);
    // Lists paths from index 0: for level 2, ("Car", 2) gives Level2/Car0 and Level2/Car1. The
    // counts passed below are fixed and do not follow the spec, so asking for more than three
    // robots or two cars outruns the markers.
    auto markers = [&](const char* kind, int count) {
        Json a = Json::array();
        for (int i = 0; i < count; ++i)
            a.push_back(root + "/" + kind + std::to_string(i));
        return a;
    };
    // The keys are the field names the manager's records are read by, including the spelling
    // "boxPostion". Flyers have a count but no marker array, as they stay where they were
    // authored.
    return Json{{"level", n},
                {"LevelPosition", root},
                {"robots", s.robots},
                {"cars", s.cars},
                {"flying", s.flying},
                {"key", s.key},
                {"box", s.box},
                {"extraObject", s.extraObject},
                {"playerPosition", root + "/Player"},
                {"enemyRobotPosition", markers("Robot", 3)},
                {"enemyCarPosition", markers("Car", 2)},
                {"keyPosition", markers("Key", 2)},
                {"boxPostion", markers("Box", 2)},
                {"extraObjectPosition", markers("Extra", 1)},
                {"time", s.time},
                {"iskey", s.iskey},
                {"isbox", s.isbox},
                {"isextraObject", s.isextraObject}};
}

// Builds the player's marker and ten placed markers under one root. The root starts inactive, so a
// test can tell that the set-up switched on the level in play and no other.
inline Json levelRoot(int n) {
    Json children = Json::array({Json{{"name", "Player"}}});
    // The row goes to markerPos and has to match the row the tests pass when they check a place.
    // The count has to match the marker lists in levelRecord.
    struct Row {
        const char* kind;
        int row, count;
    };
    for (Row r :
         {Row{"Robot", 0, 3}, Row{"Car", 1, 2}, Row{"Key", 2, 2}, Row{"Box", 3, 2}, Row{"Extra", 4, 1}})
        for (int i = 0; i < r.count; ++i)
            children.push_back(Json{{"name", std::string(r.kind) + std::to_string(i)},
                                    {"position", pos(markerPos(n, r.row, i))}});
    return Json{{"name", "Level" + std::to_string(n)}, {"active", false}, {"children", children}};
}

/// The scene document with one record per spec (level roots come before the controller).
inline Json sceneWith(const std::vector<LevelSpec>& specs) {
    // The parse result is dereferenced at once, so kBase has to stay valid JSON.
    Json doc = *parseJsonText(kBase, "level_test.json").value;
    Json& entities = doc["entities"];
    Json records = Json::array();
    for (size_t i = 0; i < specs.size(); ++i) {
        // Inserting before the last element keeps "Game" at the end for the back() below. Levels
        // are numbered from 1 and the specs from 0.
        entities.insert(entities.end() - 1, levelRoot(int(i) + 1));
        records.push_back(levelRecord(int(i) + 1, specs[i]));
    }
    // With no specs this is an empty array, which the test for missing level records uses.
    entities.back()["components"]["GameManager"]["levels"] = records;
    return doc;
}

// Returns a reference into the document, so edits made through it change what load receives. It
// relies on the controller being the last entity.
inline Json& managerOf(Json& doc) {
    return doc["entities"].back()["components"]["GameManager"];
}

class GameManagerTest : public testsupport::SceneHarness {
  protected:
    // Belongs to the world, not the fixture. It is null until load and goes stale when a button
    // replaces the scene, after which it must be looked up again.
    GameManager* gm = nullptr;

    GameManagerTest() { step = kStep; }
    void SetUp() override { makeHost(); }

    /// Loads the document as the gameplay scene with "currentLevel" stored, then runs the
    /// first frame (the set-up) unless told not to.
    void load(const Json& doc, int storedLevel = 1, bool runFirstFrame = true) {
        // Stored before the scene loads, because the set-up in the first frame picks its level
        // from this value.
        store->setInt("currentLevel", storedLevel);
        loadJson(doc, 1, "level_test.json");
        gm = host->world.findComponent<GameManager>();
        ASSERT_NE(gm, nullptr);
        if (runFirstFrame) frame();
    }
    /// Runs frames until the delayed start has fired; the next frame is the first evaluation.
    void skipBriefing() {
        // winlost is true in the briefing and again after a result, so this has to be called
        // before a result is decided; otherwise it would wait for a change that does not come.
        runUntil([&] { return !gm->winlost; }, 5);
        ASSERT_FALSE(gm->winlost);
    }
    Text& label(const std::string& name) const { return *need("HUD/" + name)->getComponent<Text>(); }
    // Looks at the renderer and the first child, the two things switched to hide a key or box. The
    // entity's own active flag is left out, because hidden ones stay active and counted.
    bool shown(const std::string& path) const {
        Entity* e = need(path);
        return e->getComponent<MeshRenderer>()->enabled() && e->transform().child(0)->activeFlag();
    }
    int oneShots(const std::string& path) const {
        auto* src = need(path)->getComponent<AudioSource>();
        return host->audio->engine().oneShotCount(src->voice());
    }
    // A result first appears as a delayed call. This is true from the decision until that call
    // runs, and false both before and after.
    bool wonPending() const { return gm->hasPendingCall("GameComplete"); }
    bool lostPending() const { return gm->hasPendingCall("GameLost"); }
};

} // namespace tf::gmtest
