// Graphics quality chosen from the device's memory, with the project's six quality levels.
#include "ads/OptimizationSettings.h"
#include "platform/core/Log.h"
#include "support/SceneHarness.h"

namespace tf {
namespace {

// Checks that the settings component picks a quality level from the device's memory and, with a
// camera, a far plane to match. SetUp proves a fresh host starts at level 2, which no case
// expects, so a level of 0 or 5 must come from the component. The choice falls in the first frame,
// so each test sets the memory and the camera before it calls frame().
class OptimizationSettingsTest : public testsupport::SceneHarness {
  protected:
    void SetUp() override {
        step = 1 / 60.f;
        makeHost();
        ASSERT_TRUE(host);
        ASSERT_EQ(host->world.app().qualityNames().size(), 6u);
        ASSERT_EQ(host->world.app().qualityLevel(), 2); // the project's default: neither choice
    }
    OptimizationSettings* settings(Camera* camera) {
        auto* s = host->world.createEntity("Optimization")->addComponent<OptimizationSettings>();
        s->camera = camera;
        return s;
    }
};

TEST_F(OptimizationSettingsTest, QualityByDeviceMemory) {
    struct Case {
        int memoryMb;
        int quality;
        float farPlane;
    };
    // The two middle cases bracket the threshold: 1535 MB still gives level 5 and far plane 1000,
    // 1536 MB gives level 0 and 100.
    for (Case c : {Case{1024, 5, 1000}, Case{1535, 5, 1000}, Case{1536, 0, 100}, Case{3072, 0, 100}}) {
        host.reset(); // a fresh world per case: the choice is made once, at start
        SetUp();
        host->world.app().setSystemMemoryMb(c.memoryMb);
        auto* camera = host->world.createEntity("Camera")->addComponent<Camera>();
        // 1000 is the camera's own default, so the cases that expect 1000 mean the far plane was
        // left alone.
        ASSERT_EQ(camera->farClipPlane, 1000);
        auto* s = settings(camera);
        frame();
        EXPECT_EQ(s->memory, c.memoryMb);
        EXPECT_EQ(host->world.app().qualityLevel(), c.quality) << c.memoryMb;
        EXPECT_TRUE(host->world.app().lastQualityChangeExpensive()) << c.memoryMb;
        EXPECT_EQ(camera->farClipPlane, c.farPlane) << c.memoryMb;
    }
}

TEST_F(OptimizationSettingsTest, MissingCameraStillSetsQuality) {
    LogCapture log;
    host->world.app().setSystemMemoryMb(3072);
    settings(nullptr);
    frame();
    EXPECT_EQ(host->world.app().qualityLevel(), 0);
    EXPECT_TRUE(log.contains("no camera"));
}

} // namespace
} // namespace tf
