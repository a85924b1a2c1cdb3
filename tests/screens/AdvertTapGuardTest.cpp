// A full-screen advert never takes a tap meant for the game: presses in its first 0.6 s in
// view do nothing (neither the advert nor the game behind it gets them), and an advert that
// comes up while a pointer is down waits, unseen, until it is let go.
#include "platform/core/ContentFile.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/packages/ads/AdNetworks.h"
#include "platform/packages/ads/AdOverlayLayout.h"
#include "platform/packages/devices/DeviceRouter.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

const vec2 kScreen{1280, 720};
constexpr const char* kOpened = "opened the advertiser's page";

class AdvertTapGuard : public ::testing::Test {
  protected:
    void SetUp() override {
        ProjectSettings p;
        p.scenes = {{"test", "test.json"}};
        auto sm = std::make_unique<SceneManager>(world, p);
        SceneManager* scenes = sm.get();
        world.addSystem(std::move(sm));
        // One button under the whole screen: whatever reaches the game's UI clicks it.
        auto doc = parseJsonText(R"({"entities": [
          {"name": "Canvas", "components": {"Canvas": {"referenceResolution": [0, 0]}}, "children": [
            {"name": "Behind", "components": {
               "RectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
               "Button": {}}}]}]})",
                                 "test.json");
        ASSERT_TRUE(doc.value) << doc.error;
        ASSERT_EQ(scenes->loadDocument(*doc.value, "test.json", 0), "");
        world.findByPath("Canvas/Behind")->getComponent<Button>()->onClick().add([this] { ++clicksBehind; });
        AdSettings settings;
        settings.latency = 0.1f;
        settings.closeAfterSeconds = 3;
        ads = &AdNetworks::install(world, settings);
        ASSERT_TRUE(ads->primary().initialize("app"));
        interstitial = ads->primary().createInterstitial("unit");
        interstitial->load({});
        ads->advance(0.2f);
        ASSERT_TRUE(interstitial->isLoaded());
    }
    void mouse(vec2 point, bool down) {
        DeviceEvent e;
        e.type = down ? DeviceEventType::MouseDown : DeviceEventType::MouseUp;
        e.button = 1;
        e.position = point;
        devices.handle(world, e, kScreen);
    }
    void tapCard() {
        const vec2 card = layoutAdOverlay(ads->overlay(), kScreen).screens.back().card.center();
        mouse(card, true);
        mouse(card, false);
    }

    LogCapture log;
    World world;
    Input input;
    DeviceRouter devices{input};
    AdNetworks* ads = nullptr;
    std::shared_ptr<Interstitial> interstitial;
    int clicksBehind = 0;
};

TEST_F(AdvertTapGuard, ATapInTheAdvertsFirstMomentsDoesNothingAndOneLaterWorks) {
    ASSERT_TRUE(interstitial->show());
    ads->advance(0.3f);
    tapCard();
    EXPECT_FALSE(log.contains(kOpened)) << "0.3 s after it opened";
    EXPECT_EQ(clicksBehind, 0);
    ads->advance(0.5f);
    tapCard();
    EXPECT_TRUE(log.contains(kOpened)) << "0.8 s after it opened";
    EXPECT_EQ(clicksBehind, 0);
}

TEST_F(AdvertTapGuard, AnAdvertThatComesUpUnderAHeldPointerWaitsForItsRelease) {
    mouse({100, 100}, true); // the player holds a press on the game
    ASSERT_TRUE(interstitial->show());
    for (int i = 0; i < 60; ++i) ads->advance(1.0f / 60);
    EXPECT_TRUE(ads->overlay().screens.empty()) << "not shown under the held pointer";
    EXPECT_EQ(interstitial->closeCountdown(), 3.f) << "its clock waits too";
    mouse({100, 100}, false);
    EXPECT_EQ(clicksBehind, 0) << "the advert shows at the release, which clicks nothing behind it";
    ads->advance(0.1f);
    ASSERT_EQ(ads->overlay().screens.size(), 1u);
    EXPECT_NEAR(ads->fullScreenInView(), 0.1f, 1e-4f);
    tapCard(); // still inside the guard of its first moment in view
    EXPECT_FALSE(log.contains(kOpened));
    ads->advance(0.6f);
    tapCard();
    EXPECT_TRUE(log.contains(kOpened));
}

} // namespace
} // namespace tf
