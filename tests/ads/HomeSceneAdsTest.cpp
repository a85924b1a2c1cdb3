// The shipped home scene starts the adverts once per run, however often it is entered.
#include "ads/AdsManager.h"
#include "support/SceneHarness.h"

namespace tf {
namespace {

using HomeSceneAds = testsupport::SceneHarness;

TEST_F(HomeSceneAds, InitializesAdsOnceAcrossReloads) {
    AdsManager::resetRun();
    step = 1 / 60.f;
    loadScene(0);
    runFor(0.5);
    ASSERT_TRUE(host->scenes->loadScene(0));
    runFor(0.5);
    EXPECT_EQ(log.count("Initializing ads"), 1);
    EXPECT_EQ(log.countAtLeast(LogLevel::Error), 0);
    EXPECT_TRUE(AdsManager::Instance());
    AdsManager::resetRun();
}

} // namespace
} // namespace tf
