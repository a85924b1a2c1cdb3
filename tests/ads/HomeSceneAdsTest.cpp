// The shipped home scene starts the adverts once per run, however often it is entered.
#include "app/GameHost.h"
#include "ads/AdsManager.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(HomeSceneAds, InitializesAdsOnceAcrossReloads) {
    AdsManager::resetRun();
    auto store = Store::openInMemory();
    std::string error;
    LogCapture log;
    auto host = GameHost::create({}, store.get(), error);
    ASSERT_TRUE(host) << error;
    ASSERT_EQ(host->scenes->loadNow(0), "");
    host->run(30, 1 / 60.f);
    ASSERT_TRUE(host->scenes->loadScene(0));
    host->run(30, 1 / 60.f);
    EXPECT_EQ(log.count("Initializing ads"), 1);
    EXPECT_EQ(log.countAtLeast(LogLevel::Error), 0);
    EXPECT_TRUE(AdsManager::Instance());
    AdsManager::resetRun();
}

} // namespace
} // namespace tf
