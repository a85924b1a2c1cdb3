// Mouse, touch and the back key reach the adverts' overlay before the game's widgets.
#include "RenderSceneSupport.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/packages/ads/AdNetworks.h"
#include "platform/packages/ads/AdOverlayLayout.h"
#include "platform/packages/devices/DeviceRouter.h"
#include "platform/ui/Button.h"

namespace tf::rendertest {
namespace {

// Feeds mouse, touch and key events through a DeviceRouter into a world that holds both a
// full-screen game button and an advert network, then checks which of the two answered. The
// fixture counts clicks on the game button, while the advert side is read from the overlay's list
// of screens and from a layout recomputed for the same screen size. Advert time is moved by hand
// with advance(), so an advert has to be loaded, given more than the latency, and then shown.
// Presses are aimed at points taken from the layout, so most of them follow the design if it
// moves.
const vec2 kScreen{1280, 720};

enum class Device { Mouse, Touch };

class AdOverlayInputTest : public ::testing::Test, public RenderScene {
  protected:
    void SetUp() override {
        // One button under the whole screen: whatever reaches the game's UI clicks it.
        ASSERT_EQ(load(R"({"entities": [
          {"name": "Canvas", "components": {"Canvas": {"referenceResolution": [0, 0]}}, "children": [
            {"name": "Behind", "components": {
               "RectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
               "Button": {}}}]}]})"),
                  "");
        Entity* behind = world.findByPath("Canvas/Behind");
        ASSERT_NE(behind, nullptr);
        // The handler captures the fixture, so clicksBehind is the one trace a press leaves when
        // it gets through to the game.
        behind->getComponent<Button>()->onClick().add([this] { ++clicksBehind; });
        AdSettings settings;
        settings.latency = 0.1f;
        settings.closeAfterSeconds = 3;
        ads = &AdNetworks::install(world, settings);
        ASSERT_TRUE(ads->primary().initialize("app"));
    }

    /// A loaded interstitial put on screen, its close button `seconds` away (or there).
    void showInterstitial(float secondsShown) {
        interstitial = ads->primary().createInterstitial("unit");
        interstitial->load({});
        // 0.2 s is past the 0.1 s latency set in SetUp, so the load has finished before show() is
        // asserted.
        ads->advance(0.2f);
        ASSERT_TRUE(interstitial->show());
        ads->advance(secondsShown);
    }

    bool showing() const { return !ads->overlay().screens.empty(); }
    // Takes the last screen, the topmost one, so an advert must be showing: back() on an empty
    // list is undefined.
    AdScreenLayout top() const { return layoutAdOverlay(ads->overlay(), kScreen).screens.back(); }

    void press(Device d, vec2 point, bool down) {
        DeviceEvent e;
        // Mouse positions go in as pixels and touch positions as fractions of the screen. The
        // centre (640, 360) is sent as is for the mouse and as (0.5, 0.5) for a finger. The finger
        // number is the same on press and release, so the two belong to one touch.
        if (d == Device::Mouse) {
            e.type = down ? DeviceEventType::MouseDown : DeviceEventType::MouseUp;
            e.button = 1;
            e.position = point;
        } else {
            e.type = down ? DeviceEventType::TouchDown : DeviceEventType::TouchUp;
            e.finger = 7;
            e.position = point / kScreen;
        }
        devices.handle(world, e, kScreen);
    }
    void click(Device d, vec2 point) {
        press(d, point, true);
        press(d, point, false);
    }
    void key(const char* name, bool down) {
        DeviceEvent e;
        e.type = down ? DeviceEventType::KeyDown : DeviceEventType::KeyUp;
        e.key = name;
        devices.handle(world, e, kScreen);
    }

    Input input;
    DeviceRouter devices{input};
    AdNetworks* ads = nullptr;
    std::shared_ptr<Interstitial> interstitial;
    int clicksBehind = 0;
};

TEST_F(AdOverlayInputTest, TheCloseButtonClosesTheAdvertAndTheButtonBehindIsNotClicked) {
    for (Device d : {Device::Mouse, Device::Touch}) {
        SCOPED_TRACE(d == Device::Mouse ? "mouse" : "touch");
        // The click after closing leaves the count at 1, so the touch pass has to start again from
        // 0.
        clicksBehind = 0;
        showInterstitial(3.1f);
        ASSERT_TRUE(top().buttonLive);
        vec2 close = top().button.center();
        click(d, close);
        EXPECT_FALSE(showing()) << "the close button closed it";
        EXPECT_EQ(clicksBehind, 0);
        click(d, close);
        EXPECT_EQ(clicksBehind, 1) << "with the advert gone the game gets its clicks again";
    }
}

TEST_F(AdOverlayInputTest, UnderAFullScreenAdvertNothingReachesTheGameAndTheCardOpensTheAdvertiser) {
    // One of the three seconds has passed, so the countdown still stands where the close button
    // will be.
    showInterstitial(1);
    ASSERT_FALSE(top().buttonLive);
    LogCapture log;
    for (Device d : {Device::Mouse, Device::Touch}) {
        click(d, top().button.center()); // the countdown, not yet a button
        click(d, {2, kScreen.y - 2});    // the backdrop
    }
    EXPECT_TRUE(showing());
    EXPECT_FALSE(log.contains("opened the advertiser's page"));
    click(Device::Mouse, top().card.center());
    EXPECT_TRUE(log.contains("opened the advertiser's page"));
    // Pressed on the card, released on the backdrop: no tap.
    press(Device::Touch, top().card.center(), true);
    // The mouse click on the card already logged one opening, so a count that stays at 1 proves
    // this touch added none.
    press(Device::Touch, {2, 2}, false);
    EXPECT_EQ(log.count("opened the advertiser's page"), 1);

    // The back key is the advert's too: nothing before its button is there, then it closes it.
    key("Escape", true);
    key("Escape", false);
    EXPECT_TRUE(showing());
    // 1 s shown plus 2.1 s makes 3.1 s, just past the 3 s wait, so the same key that did nothing
    // before now closes the advert.
    ads->advance(2.1f);
    key("Escape", true);
    EXPECT_FALSE(showing());
    input.beginFrame(1, 0.1, 0.1f);
    EXPECT_FALSE(input.getKeyDown(Key::Escape)) << "the game never saw the back key go down";
    EXPECT_EQ(clicksBehind, 0);
}

TEST_F(AdOverlayInputTest, APressBegunOnTheGameIsNotClickedThroughAnAdvertThatAppears) {
    vec2 centre = kScreen * 0.5f;
    for (Device d : {Device::Mouse, Device::Touch}) {
        SCOPED_TRACE(d == Device::Mouse ? "mouse" : "touch");
        interstitial = ads->primary().createInterstitial("unit");
        interstitial->load({});
        ads->advance(0.2f);
        // The advert is loaded before the press so that show() can fall between press and release,
        // which is the case under test.
        press(d, centre, true);
        ASSERT_TRUE(interstitial->show());
        press(d, centre, false);
        EXPECT_EQ(clicksBehind, 0);
        // Clears the screen for the next device, and for the banner part below, which asserts that
        // no full-screen advert is up.
        interstitial->destroy();
    }
    // A banner over the game takes its own presses too.
    auto banner = ads->primary().createBanner("strip", BannerSize::Standard, BannerPosition::Top);
    banner->load({});
    ads->advance(0.2f);
    ASSERT_FALSE(showing());
    ASSERT_EQ(ads->overlay().banners.size(), 1u);
    // A standard banner is 320 x 50 and centred at the top, so it spans x 480 to 800 here: (640,
    // 10) is on it and (640, 300) is well below.
    click(Device::Mouse, {kScreen.x * 0.5f, 10});
    EXPECT_EQ(clicksBehind, 0);
    click(Device::Mouse, {kScreen.x * 0.5f, 300});
    EXPECT_EQ(clicksBehind, 1);
}

} // namespace
} // namespace tf::rendertest
