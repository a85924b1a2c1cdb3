#pragma once
// The level controller's scene with what its outcome needs: the three control panels, the
// minimap frame, the pause button, the health bar, the win panel (score label and double-cash
// button), the loss and pause panels, a stand-in for the transformation controller (its
// RobotObjects list, robot form first), the back-key pause and the advert start-up. It is
// written into a content folder as scene 1 beside a tiny home scene 0, so that the buttons
// that leave the level load real scenes.
#include "GameManagerScene.h"
#include "ads/AdsManager.h"
#include "platform/packages/ads/AdNetworks.h"

namespace tf::gmtest {

/// The one field the level controller reads from the transformation controller.
class FormStandIn : public Component {
  public:
    std::vector<EntityRef> RobotObjects;
};

inline Json outcomeScene(const std::vector<LevelSpec>& specs) {
    Json doc = sceneWith(specs);
    Json& entities = doc["entities"];
    for (Json& e : entities)
        if (e["name"] == "HUD")
            for (const char* name :
                 {"RobotUI", "CarUI", "FlyerUI", "Map", "Pause", "Health"})
                e["children"].push_back(Json{{"name", name}});
    auto panel = [](const char* name, Json children) {
        return Json{{"name", name}, {"active", false}, {"children", std::move(children)}};
    };
    entities.insert(entities.begin(),
                    panel("Win", Json::array({Json{{"name", "Score"}, {"components", {{"Text", Json::object()}}}},
                                              Json{{"name", "Reward"}}})));
    entities.insert(entities.begin(), panel("Fail", Json::array()));
    entities.insert(entities.begin(), panel("Paused", Json::array()));
    entities.insert(entities.begin(),
                    Json{{"name", "Player"},
                         {"components", {{"FormStandIn", {{"RobotObjects", {"Player/Robot", "Player/Car"}}}}}},
                         {"children", Json::array({Json{{"name", "Robot"}},
                                                   Json{{"name", "Car"}, {"active", false}}})}});
    entities.insert(entities.begin(), Json{{"name", "Ads"},
                                           {"components",
                                            {{"InitializeAdsManager",
                                              {{"myPrimaryAppID", "app"},
                                               {"myPrimaryBannerID1", "top"},
                                               {"myPrimaryBannerID2", "rect"},
                                               {"myPrimaryIntersID", "inter"},
                                               {"myPrimaryRewardedID", "video"},
                                               {"myVideoGameID", "game"}}}}}});
    entities.insert(entities.begin(), Json{{"name", "Back Key"}, {"components", {{"BackKeyPause", {{"gameManager", "Game"}}}}}});
    Json& gm = managerOf(doc);
    gm["playerUI"] = {"HUD/RobotUI", "HUD/CarUI", "HUD/FlyerUI"};
    gm["MapCircle"] = "HUD/Map";
    gm["PauseButton"] = "HUD/Pause";
    gm["HealthBar"] = "HUD/Health";
    gm["_levelComplete"] = "Win";
    gm["_levelFail"] = "Fail";
    gm["_levelPause"] = "Paused";
    gm["scoreLevel"] = "Win/Score";
    gm["rewardButton"] = "Win/Reward";
    gm["transformObject"] = "Player";
    return doc;
}

/// A host on a content folder whose scene 1 is the given document and scene 0 a bare home.
class OutcomeTest : public GameManagerTest {
  protected:
    AdNetworks* nets = nullptr;

    void SetUp() override { AdsManager::resetRun(); }
    void TearDown() override {
        host.reset();
        AdsManager::resetRun();
    }

    /// Writes the content, builds the host and plays `level` of it (first frame run).
    void play(const Json& doc, int level, const char* ads = "fill") {
        makeHostOn(R"({"scenes": ["scenes/home.json", "scenes/game.json"]})",
                   {{"scenes/home.json", R"({"entities": [{"name": "Home"}]})"}, {"scenes/game.json", doc.dump()}},
                   ads);
        ASSERT_TRUE(host);
        nets = host->world.system<AdNetworks>();
        ASSERT_NO_FATAL_FAILURE(loadLevel(level));
        frame();
        gm = host->world.findComponent<GameManager>();
        ASSERT_NE(gm, nullptr);
    }
    bool active(const std::string& path) const { return need(path)->activeInHierarchy(); }
    float timeScale() const { return host->world.time().timeScale(); }
    float volume() const { return host->audio->listenerVolume(); }
    /// Kills every enemy and runs until the win panel is up.
    void win() {
        skipBriefing();
        for (auto* list : {&gm->_Robots, &gm->_Cars, &gm->_FlyingCar})
            for (auto& r : *list)
                if (Entity* e = r.get()) e->setActive(false);
        runUntil([&] { return timeScale() == 0; }, 5);
        ASSERT_TRUE(active("Win"));
    }
    /// Lets the clock run out and runs until the loss panel is up.
    void lose() {
        skipBriefing();
        runUntil([&] { return timeScale() == 0; }, 20000 * kStep);
        ASSERT_TRUE(active("Fail"));
    }
};

} // namespace tf::gmtest
