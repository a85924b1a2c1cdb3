// Where the ad overlay goes on a screen and what a press lands on, without GL.
#include "platform/packages/ads/AdOverlayLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace tf {
namespace {

// Checks the overlay's geometry and hit testing from plain data, with no world, network or window.
// Small builders make banners and full-screen adverts in a chosen state, layoutAdOverlay turns
// them into rectangles for a screen size, and hitAdOverlay says what a point on that layout means.
// The first test runs presses through both steps, with the points looked up in the layout itself;
// the other two check the rectangles directly. Screens are ordered from bottom to top, so the last
// one is the advert that should answer.
BannerStrip strip(BannerSize size, BannerPosition position) {
    return {"banner", size, position, bannerWidth(size), bannerHeight(size)};
}

// Builds an interstitial with a three-second wait from the time left. A countdown of 2 gives 1 s
// elapsed and no closing; a countdown of 0 gives 3 s elapsed and a live close button.
FullScreenAd interstitial(float countdown) {
    FullScreenAd a;
    a.kind = FullScreenKind::Interstitial;
    a.id = "interstitial";
    a.elapsed = 3 - countdown;
    a.countdown = countdown;
    a.canClose = countdown <= 0;
    return a;
}

// Here the state follows from the time played. With the default skipAfter of 2, 0.5 s played
// leaves a countdown of 1.5 and no skipping, while 2.5 s leaves 0 and allows it. At exactly
// skipAfter the video can already be skipped.
FullScreenAd video(FullScreenKind kind, float elapsed, float skipAfter = 2, float length = 5) {
    FullScreenAd a;
    a.kind = kind;
    a.id = "video";
    a.elapsed = elapsed;
    a.length = length;
    a.countdown = elapsed < skipAfter ? skipAfter - elapsed : 0;
    a.canClose = a.countdown <= 0;
    return a;
}

// The slack of 0.001 absorbs float rounding, so a rectangle flush with the outer edge still counts
// as inside.
bool inside(const UiRect& inner, const UiRect& outer) {
    return inner.x >= outer.x - 1e-3f && inner.y >= outer.y - 1e-3f &&
           inner.x + inner.width <= outer.x + outer.width + 1e-3f &&
           inner.y + inner.height <= outer.y + outer.height + 1e-3f;
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool overlap(const UiRect& a, const UiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Where a case presses, found from the layout: the top advert's button or card, a corner.
enum class Where { Centre, TopBannerSpot, RectBannerSpot, Button, Card, LowerButton, Progress, Corner };

// Button, Card, LowerButton and Progress read the layout's screens, so a case that uses them needs
// at least one full-screen advert. The other places are plain screen points and work with an empty
// overlay.
vec2 pointOf(Where where, const AdOverlayLayout& l, vec2 screen) {
    switch (where) {
    case Where::Centre:
        return screen * 0.5f;
    case Where::TopBannerSpot:
        return {screen.x * 0.5f, 20};
    case Where::RectBannerSpot:
        // On the 1280 x 720 screen this is (100, 620), inside the 300 x 250 rectangle that starts
        // at (0, 470).
        return {100, screen.y - 100};
    case Where::Button:
        return l.screens.back().button.center();
    case Where::Card:
        return l.screens.back().card.center();
    case Where::LowerButton:
        // The front screen is the lowest one. In the stacked case its close button lies beneath
        // the video, so the press must be answered by the video's picture and not close anything.
        return l.screens.front().button.center();
    case Where::Progress:
        return l.screens.back().progress.center();
    case Where::Corner:
        return {1, screen.y - 1};
    }
    // Every enumerator returns above; this covers a value outside the enum.
    return {};
}

TEST(AdOverlayLayout, APressLandsOnTheTopAdvertOnlyAndOnItsButtonOnceItIsThere) {
    const vec2 wide{1280, 720}, tiny{200, 150}, tall{400, 800};
    const AdOverlay none;
    AdOverlay banners;
    banners.banners = {strip(BannerSize::Standard, BannerPosition::Top),
                       strip(BannerSize::MediumRectangle, BannerPosition::BottomLeft)};
    AdOverlay counting, closable, overBanners, videoWaiting, videoSkippable, stacked;
    counting.screens = {interstitial(2)};
    closable.screens = {interstitial(0)};
    // Copies the banners and puts an interstitial over them, so the strip is still in the overlay
    // when its spot is pressed.
    overBanners = banners;
    overBanners.screens = {interstitial(0)};
    videoWaiting.screens = {video(FullScreenKind::RewardedVideo, 1)};
    videoSkippable.screens = {video(FullScreenKind::NetworkVideo, 2.5f)};
    // A closable interstitial under a video that cannot be skipped yet: only the video answers.
    stacked.screens = {interstitial(0), video(FullScreenKind::RewardedVideo, 0.5f)};

    // Each case refers to its overlay instead of copying it, so the overlays must outlive the
    // table.
    struct Case {
        const char* name;
        const AdOverlay& overlay;
        vec2 screen;
        Where where;
        AdHit expected;
    } cases[] = {
        {"nothing shown", none, wide, Where::Centre, AdHit::None},
        {"on the top banner", banners, wide, Where::TopBannerSpot, AdHit::Covered},
        {"on the medium rectangle", banners, wide, Where::RectBannerSpot, AdHit::Covered},
        {"beside the banners", banners, wide, Where::Centre, AdHit::None},
        {"countdown in the close button's place", counting, wide, Where::Button, AdHit::Covered},
        {"close button", closable, wide, Where::Button, AdHit::Close},
        {"interstitial card", closable, wide, Where::Card, AdHit::Advert},
        {"interstitial backdrop", closable, wide, Where::Corner, AdHit::Covered},
        {"banner under an interstitial", overBanners, wide, Where::TopBannerSpot, AdHit::Covered},
        {"close button, small screen", closable, tiny, Where::Button, AdHit::Close},
        {"card, small screen", closable, tiny, Where::Card, AdHit::Advert},
        {"close button, portrait", closable, tall, Where::Button, AdHit::Close},
        {"skip countdown", videoWaiting, wide, Where::Button, AdHit::Covered},
        {"skip button", videoSkippable, wide, Where::Button, AdHit::Close},
        {"video picture", videoSkippable, wide, Where::Card, AdHit::Advert},
        {"video progress bar", videoSkippable, wide, Where::Progress, AdHit::Covered},
        {"close button under a video: the video is hit", stacked, wide, Where::LowerButton, AdHit::Advert},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdOverlayLayout l = layoutAdOverlay(c.overlay, c.screen);
        // Banners alone do not make the layout covering; one full-screen advert does.
        EXPECT_EQ(l.covering(), !c.overlay.screens.empty());
        vec2 p = pointOf(c.where, l, c.screen);
        EXPECT_STREQ(adHitName(hitAdOverlay(l, p)), adHitName(c.expected)) << "at " << p.x << ", " << p.y;
    }
}

TEST(AdOverlayLayout, BannersKeepTheirSizeAtTheirEdgeAndShrinkOnlyToFit) {
    // A standard banner is centred: (1280 - 320) / 2 = 480. The medium rectangle sits on the
    // bottom edge: 720 - 250 = 470. When a side is too short, both sides shrink by one factor: a
    // width of 240 gives 240 / 320 = 0.75 and a height of 37.5, and a height of 125 gives 0.5 and
    // a width of 150.
    struct Case {
        BannerSize size;
        BannerPosition position;
        vec2 screen;
        UiRect expected;
    } cases[] = {
        {BannerSize::Standard, BannerPosition::Top, {1280, 720}, {480, 0, 320, 50}},
        {BannerSize::MediumRectangle, BannerPosition::BottomLeft, {1280, 720}, {0, 470, 300, 250}},
        {BannerSize::Standard, BannerPosition::Top, {240, 400}, {0, 0, 240, 37.5f}},
        {BannerSize::MediumRectangle, BannerPosition::BottomLeft, {600, 125}, {0, 0, 150, 125}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + " x " + std::to_string(c.screen.y));
        AdOverlay o;
        o.banners = {strip(c.size, c.position)};
        AdOverlayLayout l = layoutAdOverlay(o, c.screen);
        ASSERT_EQ(l.banners.size(), 1u);
        const UiRect& r = l.banners[0].rect;
        EXPECT_NEAR(r.x, c.expected.x, 0.01f);
        EXPECT_NEAR(r.y, c.expected.y, 0.01f);
        EXPECT_NEAR(r.width, c.expected.width, 0.01f);
        EXPECT_NEAR(r.height, c.expected.height, 0.01f);
    }
}

TEST(AdOverlayLayout, FullScreenPartsStayOnScreenApartAndTheBarFollowsTheVideo) {
    // Landscape, portrait, very small and very wide screens, since parts that fit one shape can
    // collide or run off another.
    for (vec2 screen : {vec2(1280, 720), vec2(720, 1280), vec2(200, 150), vec2(2560, 1080)}) {
        SCOPED_TRACE(std::to_string(screen.x) + " x " + std::to_string(screen.y));
        AdOverlay o;
        // The video has played 2 s of 5, which is the 0.4 expected of its bar below.
        o.screens = {interstitial(0), video(FullScreenKind::RewardedVideo, 2, 2, 5)};
        AdOverlayLayout l = layoutAdOverlay(o, screen);
        ASSERT_EQ(l.screens.size(), 2u);
        UiRect all{0, 0, screen.x, screen.y};
        const AdScreenLayout& card = l.screens[0];
        EXPECT_EQ(card.backdrop, all);
        EXPECT_TRUE(inside(card.card, all));
        EXPECT_TRUE(inside(card.button, all));
        EXPECT_FALSE(overlap(card.card, card.button)) << "the close button is not on the advert";
        EXPECT_GT(card.card.width * card.card.height, screen.x * screen.y * 0.3f) << "the poster fills the screen";
        EXPECT_EQ(card.progress.width, 0) << "no bar on an interstitial";

        const AdScreenLayout& v = l.screens[1];
        EXPECT_TRUE(inside(v.card, all));
        EXPECT_TRUE(inside(v.button, all));
        EXPECT_TRUE(inside(v.progress, all));
        EXPECT_GT(v.progress.width, 0);
        EXPECT_FALSE(overlap(v.card, v.progress)) << "the bar is under the picture";
        EXPECT_NEAR(v.played, 0.4f, 1e-5f);
    }
    AdOverlay over;
    // 7 s of a 5 s video would be 1.4; the played share has to stop at 1 or the bar would outgrow
    // its track.
    over.screens = {video(FullScreenKind::NetworkVideo, 7, 2, 5)};
    EXPECT_EQ(layoutAdOverlay(over, {640, 360}).screens[0].played, 1.0f);
}

} // namespace
} // namespace tf
