// The adverts' overlay drawn over a frame through the real renderer, offscreen.
#include "RenderSceneSupport.h"
#include "TestWindow.h"
#include "platform/packages/ads/AdNetworks.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"

#include <cstdlib>

namespace tf::rendertest {
namespace {

// Renders a scene that is nothing but a blue clear colour and measures how much of that blue is
// left once adverts are drawn over it. The fixture opens a window, attaches the renderer and
// installs the advert network; the test then raises first a banner and then an interstitial,
// sampling the frame after each. A pixel counts as background when it is almost pure blue, with a
// little slack for rounding.
bool isBackground(glm::ivec4 p) {
    return p.r < 10 && p.g < 10 && p.b > 245;
}

class AdOverlayPicture : public ::testing::Test, public RenderScene {
  protected:
    void SetUp() override {
        std::string whyNot;
        window = openTestWindow("ad overlay test", 320, 200, &whyNot);
        if (!window) GTEST_SKIP() << "no GL context can be made here: " << whyNot;
        ASSERT_TRUE(render->attach(*window));
        window->pollEvents();
        // Fog is turned off so that nothing tints the clear colour, which must stay within the
        // narrow limits of isBackground.
        ASSERT_EQ(load(R"({"settings": {"fog": {"enabled": false}}, "entities": [
          {"name": "Camera", "components": {"Camera": {"clearFlags": "SolidColor", "backgroundColor": [0, 0, 1]}}}]})"),
                  "");
        AdSettings settings;
        settings.latency = 0.1f;
        ads = &AdNetworks::install(world, settings);
        ASSERT_TRUE(ads->primary().initialize("app"));
    }
    void TearDown() override {
        // Also runs after a skipped SetUp, when there is no window. The renderer lets go first, so
        // it is never attached to a destroyed window.
        render->detach();
        window.reset();
    }

    /// The share of a grid of points across the screen that shows the scene's background.
    double backgroundShare() {
        render->render(world);
        glm::ivec2 px = window->drawableSize();
        // The frame is read before swap(), because the back buffer's contents are undefined
        // afterwards.
        PixelImage image = captureFramebuffer(px.x, px.y);
        window->swap();
        int seen = 0, total = 0;
        // Samples the middle of each of 20 x 20 cells: at a width of 320, x runs 8, 24, up to 312.
        for (int gy = 0; gy < 20; ++gy)
            for (int gx = 0; gx < 20; ++gx, ++total)
                seen += isBackground(glm::ivec4(image.pixel((gx * 2 + 1) * px.x / 40, (gy * 2 + 1) * px.y / 40)));
        return static_cast<double>(seen) / total;
    }

    std::unique_ptr<Window> window;
    AdNetworks* ads = nullptr;
};

TEST_F(AdOverlayPicture, AnInterstitialCoversTheWholeScreenAndABannerOnlyItsStrip) {
    EXPECT_EQ(backgroundShare(), 1.0) << "nothing shown yet";

    auto banner = ads->primary().createBanner("strip", BannerSize::Standard, BannerPosition::Top);
    banner->load({});
    ads->advance(0.2f);
    double withBanner = backgroundShare();
    EXPECT_LT(withBanner, 1.0) << "the strip is drawn";
    // A 320 x 50 strip on a 320 x 200 screen hides a quarter, so about 0.75 should remain.
    EXPECT_GT(withBanner, 0.6) << "and only the strip";

    auto interstitial = ads->primary().createInterstitial("poster");
    interstitial->load({});
    ads->advance(0.2f);
    ASSERT_TRUE(interstitial->show());
    EXPECT_EQ(backgroundShare(), 0.0) << "the interstitial's pixels cover the screen";
}

} // namespace
} // namespace tf::rendertest
