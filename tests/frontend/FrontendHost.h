#pragma once
// A game host on a content folder of the test's own: scene 0 is the document under test,
// scene 1 a bare level scene, and the project's links are set. Scene loads therefore really
// happen, and the advert controller starts from the scene's own start-up component.
#include "ads/AdsManager.h"
#include "app/GameHost.h"
#include "platform/core/ContentFile.h"
#include "platform/core/Log.h"
#include "platform/packages/ads/AdNetworks.h"
#include "platform/store/Store.h"
#include "platform/ui/UiSystem.h"
#include "support/ContentFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tf::fetest {

constexpr float kStep = 1.0f / 60.0f;

/// The advert start-up entity, for scenes that want adverts.
inline const char* kAdsEntity = R"({"name": "Ads", "components": {"InitializeAdsManager": {
    "myPrimaryAppID": "app", "myPrimaryBannerID1": "top", "myPrimaryBannerID2": "rect",
    "myPrimaryIntersID": "inter", "myPrimaryRewardedID": "video", "myVideoGameID": "game"}}})";

class FrontendHost : public ::testing::Test {
  protected:
    LogCapture log;
    std::unique_ptr<Store> store = Store::openInMemory();
    testsupport::TempDir dir{"triform-frontend"};
    std::unique_ptr<GameHost> host;
    AdNetworks* nets = nullptr;

    void SetUp() override { AdsManager::resetRun(); }
    void TearDown() override {
        host.reset();
        AdsManager::resetRun();
    }

    /// Writes the content, builds the host and loads scene 0 (its first frame run).
    void open(const std::string& home, const char* ads = "fill") {
        host = testsupport::hostOnContent(dir.path, R"({"scenes": ["scenes/home.json", "scenes/level.json"],
            "links": {"privacy": "https://test.example/privacy", "rateUs": "https://test.example/rate",
                      "moreGames": "https://test.example/games"}})",
                                          {{"scenes/home.json", home},
                                           {"scenes/level.json", R"({"entities": [{"name": "Level"}]})"}},
                                          store.get(), ads);
        ASSERT_TRUE(host);
        nets = host->world.system<AdNetworks>();
        ASSERT_EQ(host->scenes->loadNow(0), "");
        frame();
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) host->world.frame(kStep);
    }
    Entity* find(const std::string& path) const {
        Entity* e = host->world.findByPath(path);
        EXPECT_NE(e, nullptr) << path;
        return e;
    }
    template <class T> T* get(const std::string& path) const {
        Entity* e = find(path);
        return e ? e->getComponent<T>() : nullptr;
    }
    bool active(const std::string& path) const { return find(path)->activeInHierarchy(); }
    void click(const std::string& path) {
        std::string why;
        EXPECT_TRUE(UiSystem::click(host->world, path, &why)) << path << ": " << why;
    }
    bool fullScreenAd() const { return !nets->overlay().screens.empty(); }
};

} // namespace tf::fetest
