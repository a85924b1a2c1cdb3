#pragma once
// What the ad networks put on screen, as plain data for a windowed overlay to draw: banner
// strips and full-screen adverts with their countdowns. Sizes are in screen points.
#include <string>
#include <vector>

namespace tf {

enum class BannerSize {
    Standard,        // 320 x 50
    MediumRectangle, // 300 x 250
};

enum class BannerPosition { Top, BottomLeft };

inline int bannerWidth(BannerSize s) {
    return s == BannerSize::Standard ? 320 : 300;
}
inline int bannerHeight(BannerSize s) {
    return s == BannerSize::Standard ? 50 : 250;
}

struct BannerStrip {
    std::string unitId;
    BannerSize size = BannerSize::Standard;
    BannerPosition position = BannerPosition::Top;
    int width = 0, height = 0;
};

enum class FullScreenKind {
    Interstitial,  // primary network: a close button after a countdown
    RewardedVideo, // primary network: a video with a skip button after a countdown
    NetworkVideo,  // video network: the same, for a placement
};

struct FullScreenAd {
    FullScreenKind kind = FullScreenKind::Interstitial;
    std::string id;        // unit id (primary network) or placement id (video network)
    float elapsed = 0;     // seconds on screen
    float length = 0;      // video length; 0 for an interstitial
    float countdown = 0;   // seconds until the close (interstitial) or skip (video) button
    bool canClose = false; // the button is there: the overlay may call close
    float remaining() const { return length > elapsed ? length - elapsed : 0; }
};

struct AdOverlay {
    std::vector<BannerStrip> banners;  // in creation order
    std::vector<FullScreenAd> screens; // drawn in order, the last on top
    bool empty() const { return banners.empty() && screens.empty(); }
};

} // namespace tf
