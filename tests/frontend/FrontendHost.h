#pragma once
// A game host on a content folder of the test's own: scene 0 is the document under test,
// scene 1 a bare level scene, and the project's links are set. Scene loads therefore really
// happen, and the advert controller starts from the scene's own start-up component.
#include "ads/AdsManager.h"
#include "platform/packages/ads/AdNetworks.h"
#include "platform/ui/UiSystem.h"
#include "support/SceneHarness.h"

#include <string>

namespace tf::fetest {

constexpr float kStep = 1.0f / 60.0f;

/// The advert start-up entity, for scenes that want adverts.
inline const char* kAdsEntity = R"({"name": "Ads", "components": {"InitializeAdsManager": {
    "myPrimaryAppID": "app", "myPrimaryBannerID1": "top", "myPrimaryBannerID2": "rect",
    "myPrimaryIntersID": "inter", "myPrimaryRewardedID": "video", "myVideoGameID": "game"}}})";

class FrontendHost : public testsupport::SceneHarness {
  protected:
    AdNetworks* nets = nullptr;

    FrontendHost() { step = kStep; }
    void SetUp() override { AdsManager::resetRun(); }
    void TearDown() override {
        host.reset();
        AdsManager::resetRun();
    }

    /// Writes the content, builds the host and loads scene 0 (its first frame run).
    void open(const std::string& home, const char* ads = "fill") {
        makeHostOn(R"({"scenes": ["scenes/home.json", "scenes/level.json"],
            "links": {"privacy": "https://test.example/privacy", "rateUs": "https://test.example/rate",
                      "moreGames": "https://test.example/games"}})",
                   {{"scenes/home.json", home}, {"scenes/level.json", R"({"entities": [{"name": "Level"}]})"}}, ads);
        ASSERT_TRUE(host);
        nets = host->world.system<AdNetworks>();
        ASSERT_NO_FATAL_FAILURE(loadScene(0));
        frame();
    }
    /// The component on the entity at the path (a missing entity fails the test).
    template <class T> T* get(const std::string& path) const {
        Entity* e = need(path);
        return e ? e->getComponent<T>() : nullptr;
    }
    bool active(const std::string& path) const { return need(path)->activeInHierarchy(); }
    void click(const std::string& path) {
        std::string why;
        EXPECT_TRUE(UiSystem::click(host->world, path, &why)) << path << ": " << why;
    }
    bool fullScreenAd() const { return !nets->overlay().screens.empty(); }
};

} // namespace tf::fetest
