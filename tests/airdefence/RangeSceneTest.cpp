// The two shipped air-defence ranges, played headless: attacks launched on Left Shift meet the
// guns and the interceptors and end in the sky, and each range's button opens the other.
#include "AirDefenceScene.h"
#include "airdefence/AntiMissileGunController.h"
#include "airdefence/BootstrapManager.h"
#include "airdefence/InterceptMissileController.h"
#include "airdefence/RangeReport.h"

namespace tf::adtest {
namespace {

class RangeSceneTest : public AirDefenceScene, public ::testing::WithParamInterface<const char*> {};

TEST_P(RangeSceneTest, MissilesLaunchedOnLeftShiftAreEngagedAndDestroyed) {
    ASSERT_EQ(host->scenes->loadNow(GetParam()), "");
    script("time 0.5 key left shift down\n"
           "time 0.51 key left shift up\n"
           "time 3.5 key left shift down\n"
           "time 3.51 key left shift up\n");
    runFor(3.5 + 14);
    auto& report = part<RangeReport>("Range Report");
    EXPECT_GE(report.launched(), 6);
    EXPECT_GE(report.destroyed(), 6);
    float fired = 0;
    for (auto* gun : world().findComponents<AntiMissileGunController>())
        fired += 8000 - gun->ProjectileCount;
    EXPECT_GT(fired, 100.f);
    EXPECT_TRUE(log.contains("launches an interceptor at 'Guided Missile'"));
    EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 0);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RangeSceneTest, ::testing::Values("Example Scene", "Example1 Scene"),
                         [](const auto& info) { return std::string(info.param[7] == '1' ? "Dusk" : "Day"); });

TEST_F(AirDefenceScene, EachRangeOpensTheOther) {
    ASSERT_EQ(host->scenes->loadNow("Example Scene"), "");
    frame();
    part<BootstrapManager>("Scene Actions").Scene2();
    frames(2);
    EXPECT_NE(world().findByPath("Base/Launcher South"), nullptr); // only the dusk range has it
    part<BootstrapManager>("Scene Actions").Scene1();
    frames(2);
    EXPECT_EQ(world().findByPath("Base/Launcher South"), nullptr);
    EXPECT_NE(world().findByPath("Base/Launcher West"), nullptr);
}

} // namespace
} // namespace tf::adtest
