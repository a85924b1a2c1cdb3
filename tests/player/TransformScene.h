#pragma once
// A small gameplay scene for the transformation controller, loaded through the real scene
// loader on the real engine systems: two robots, each with a robot body (a character on a
// capsule, with a jet effect in a child), a car body and a flying car body; the three form
// arrays with a control panel each (the robot's element 2 is its weapon rack), the effect,
// the five robot buttons, a minimap, a mission panel, a map, an enemy robot, tank and flyer
// with map markers, a level controller with three level records (one soldier each, so that
// no level is won while a test runs), and an optional stand-in
// tutorial whose pointers are entities.
#include "platform/anim/ParticleSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/packages/character/ThirdPersonController.h"
#include "platform/packages/minimap/MapMarker.h"
#include "platform/packages/minimap/MiniMap.h"
#include "platform/physics/Rigidbody.h"
#include "player/TransformObject.h"
#include "progression/GameManager.h"
#include "support/SceneHarness.h"

#include <string>

namespace tf::transformtest {

constexpr float kStep = 1.0f / 50.0f;

/// The tutorial's pointers as entities, under the names the controller switches.
class StandInTutorial : public Component {
  public:
    EntityRef enemyPointer, joystickPointer, carTransform, turnPointer, racePointer, mapPointer, gunPointer,
        airplanePointer, carPointerButton;
};

inline const char* kScene = R"({
  "templates": {
    "Robot": {"layer": "Player", "active": false, "components": {
        "Rigidbody": {"mass": 80, "constraints": ["FreezeRotation"]},
        "CapsuleCollider": {"radius": 0.4, "height": 2, "center": [0, 1, 0]},
        "ThirdPersonController": {}},
      "children": [{"name": "Jet", "components": {"ParticleSystem": {"loop": true, "emissionRate": 20}}}]},
    "Car": {"layer": "Player", "active": false, "components": {
        "Rigidbody": {"mass": 900}, "BoxCollider": {"size": [2, 1, 4], "center": [0, 0.5, 0]}}},
    "Flyer": {"layer": "Player", "active": false, "components": {
        "Rigidbody": {"mass": 600, "useGravity": false}, "BoxCollider": {"size": [2, 1, 4]}}}
  },
  "entities": [
    {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0], "components": {"BoxCollider": {"size": [400, 1, 400]}}},
    {"name": "Forms", "children": [
      {"name": "Robot 0", "template": "Robot"}, {"name": "Robot 1", "template": "Robot"},
      {"name": "Car 0", "template": "Car"}, {"name": "Car 1", "template": "Car"},
      {"name": "Flyer 0", "template": "Flyer"}, {"name": "Flyer 1", "template": "Flyer"}]},
    {"name": "HUD", "children": [
      {"name": "Robot Panel"}, {"name": "Weapon Rack"}, {"name": "Car Panel", "active": false},
      {"name": "Flyer Panel", "active": false}, {"name": "Mission"}, {"name": "Map"},
      {"name": "Ground Button"}, {"name": "Jump Button"}, {"name": "Lock Button"}, {"name": "Attack Button"},
      {"name": "Car Button"}]},
    {"name": "Effect", "active": false},
    {"name": "Sfx", "components": {"AudioSource": {"playOnAwake": false}}},
    {"name": "Mini Map", "components": {"MiniMap": {}}},
    {"name": "Enemies", "children": [
      {"name": "Soldier", "tag": "Enemy", "active": false},
      {"name": "Guard", "tag": "Enemy", "active": false},
      {"name": "Tank", "tag": "EnemyCar", "active": false, "components": {"MapMarker": {}}},
      {"name": "Plane", "tag": "EnemyFly", "components": {"MapMarker": {}}}]},
    {"name": "Level1", "active": false, "children": [
      {"name": "Start", "position": [10, 0, 20], "rotation": [0, 90, 0]}, {"name": "Robot0", "position": [30, 0, 30]}]},
    {"name": "Level2", "active": false, "children": [{"name": "Start", "position": [-10, 0, 5]}, {"name": "Robot0"}]},
    {"name": "Level3", "active": false, "children": [{"name": "Start", "position": [0, 0, -30]}, {"name": "Robot0"}]},
    {"name": "Game", "components": {"GameManager": {
      "_Robots": ["Enemies/Soldier", "Enemies/Guard"], "_Cars": ["Enemies/Tank"], "_FlyingCar": ["Enemies/Plane"],
      "levels": [
        {"level": 1, "LevelPosition": "Level1", "playerPosition": "Level1/Start", "robots": 1, "time": 200,
         "enemyRobotPosition": ["Level1/Robot0"]},
        {"level": 2, "LevelPosition": "Level2", "playerPosition": "Level2/Start", "robots": 1, "time": 200,
         "enemyRobotPosition": ["Level2/Robot0"]},
        {"level": 3, "LevelPosition": "Level3", "playerPosition": "Level3/Start", "robots": 1, "time": 200,
         "enemyRobotPosition": ["Level3/Robot0"]}]}}},
    {"name": "Transform", "components": {"TransformObject": {
      "miniMap": "Mini Map",
      "Robots": ["Forms/Robot 0", "Forms/Robot 1"],
      "RobotObjects": ["Forms/Robot 0", "HUD/Robot Panel", "HUD/Weapon Rack"],
      "Cars": ["Forms/Car 0", "Forms/Car 1"],
      "CarObjects": ["Forms/Car 0", "HUD/Car Panel"],
      "FlyObjects": ["Forms/Flyer 0", "Forms/Flyer 1"],
      "FlyingObjects": ["Forms/Flyer 0", "HUD/Flyer Panel"],
      "MissionPanel": "HUD/Mission", "Map": "HUD/Map", "gameManager": "Game", "VFX": "Effect",
      "audio": "Sfx", "robotToCar": "robot_to_car", "carToFly": "car_to_fly", "flyToCar": "fly_to_car",
      "btnGround": "HUD/Ground Button", "btnJump": "HUD/Jump Button", "btnLock": "HUD/Lock Button",
      "btnAttack": "HUD/Attack Button", "btnCar": "HUD/Car Button"}}}
  ]
})";

class TransformScene : public testsupport::SceneHarness {
  protected:
    TransformObject* tx = nullptr;
    GameManager* gm = nullptr;

    TransformScene() { step = kStep; }
    void SetUp() override { makeHost(); }

    /// Loads the scene for a level and robot, optionally with the stand-in tutorial, and runs
    /// the first frame (the set-up).
    void load(int level = 2, int robot = 1, bool withTutorial = false) {
        store->setInt("currentLevel", level);
        store->setInt("myRobot", robot);
        Json doc = *parseJsonText(kScene, "transform_test.json").value;
        if (withTutorial) {
            Json fields = Json::object();
            for (const char* f : {"enemyPointer", "joystickPointer", "carTransform", "turnPointer", "racePointer",
                                  "mapPointer", "gunPointer", "airplanePointer", "carPointerButton"}) {
                doc["entities"][2]["children"].push_back(Json{{"name", f}, {"active", false}});
                fields[f] = std::string("HUD/") + f;
            }
            doc["entities"].push_back(Json{{"name", "Tutorial"}, {"components", {{"StandInTutorial", fields}}}});
            for (Json& e : doc["entities"])
                if (e["name"] == "Transform") e["components"]["TransformObject"]["tutorialManager"] = "Tutorial";
        }
        loadJson(doc, 1, "transform_test.json");
        tx = host->world.findComponent<TransformObject>();
        gm = host->world.findComponent<GameManager>();
        ASSERT_NE(tx, nullptr);
        frame();
    }
    bool shown(const std::vector<EntityRef>& form) const {
        for (const EntityRef& r : form)
            if (!r || !r->activeFlag()) return false;
        return true;
    }
    bool hidden(const std::vector<EntityRef>& form) const {
        for (const EntityRef& r : form)
            if (r && r->activeFlag()) return false;
        return true;
    }
    /// "robot", "car", "flying car" when exactly that form is shown and the others hidden; else "mixed".
    std::string formInPlay() const {
        bool r = shown(tx->RobotObjects), c = shown(tx->CarObjects), f = shown(tx->FlyingObjects);
        if (r && hidden(tx->CarObjects) && hidden(tx->FlyingObjects)) return "robot";
        if (c && hidden(tx->RobotObjects) && hidden(tx->FlyingObjects)) return "car";
        if (f && hidden(tx->RobotObjects) && hidden(tx->CarObjects)) return "flying car";
        return "mixed";
    }
    Entity* mapTarget() const { return host->world.findComponent<MiniMap>()->target.get(); }
    /// The clips the controller's source is playing as one-shots, oldest first.
    std::vector<std::string> sounds() {
        auto* src = need("Sfx")->getComponent<AudioSource>();
        std::vector<std::string> out;
        AudioEngine& engine = host->audio->engine();
        for (AudioClipId c : engine.oneShotClips(src->voice()))
            out.push_back(engine.clip(c) ? engine.clip(c)->name : "?");
        return out;
    }
    bool effectShown() { return need("Effect")->activeFlag(); }
    /// Closes the mission panel at once, so that switches are not cancelled by its timer.
    void closeMission() {
        tx->MissionPanelOff();
        frame();
    }
};

} // namespace tf::transformtest
