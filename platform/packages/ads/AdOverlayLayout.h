#pragma once
// where the ad networks' overlay goes on a screen, and what a
// pointer at a point would press. Shared by the painter and the input routing, so that what
// is drawn is what is hit. Screen points are window units, origin top-left, y down.
//
// Banners keep their size in points (shrunk to fit a small screen): the standard one centred
// on the top edge, the medium rectangle in the bottom-left corner. A full-screen advert
// covers the screen: a dark backdrop, the advert's card (an interstitial's poster, a video's
// picture) and the close or skip button, where its countdown shows until the button is there:
// an interstitial's in the screen's top-right corner, off the poster, a video's in the
// picture's. A video also has a progress bar under its picture.
#include "platform/core/Math.h"
#include "platform/packages/ads/AdOverlay.h"
#include "platform/ui/RectTransform.h"

#include <cstddef>
#include <vector>

namespace tf {

struct AdBannerLayout {
    std::size_t banner = 0; // index in AdOverlay::banners
    UiRect rect;
};

struct AdScreenLayout {
    std::size_t screen = 0; // index in AdOverlay::screens
    FullScreenKind kind = FullScreenKind::Interstitial;
    UiRect backdrop;         // the whole screen
    UiRect card;             // the advert itself: tapping it opens the advertiser
    UiRect button;           // the close (interstitial) or skip (video) button, or its countdown
    bool buttonLive = false; // the button is there: pressing it closes or skips
    UiRect progress;         // videos: the bar under the picture; empty for an interstitial
    float played = 0;        // videos: the part played, 0..1
};

struct AdOverlayLayout {
    std::vector<AdBannerLayout> banners; // in the overlay's order
    std::vector<AdScreenLayout> screens; // in drawing order, the last on top
    /// A full-screen advert is up: it takes every pointer press and the back key.
    bool covering() const { return !screens.empty(); }
};

enum class AdHit {
    None,    // not on the overlay: the game gets the press
    Covered, // on the overlay, where a press does nothing (a backdrop, a banner, a countdown)
    Close,   // the close or skip button: AdNetworks::pressClose
    Advert,  // the top full-screen advert's card: AdNetworks::pressAdvert
};

const char* adHitName(AdHit hit);

/// The overlay laid out on a screen of this size.
AdOverlayLayout layoutAdOverlay(const AdOverlay& overlay, vec2 screen);
/// What a press at the point lands on: only the top full-screen advert while one is up.
AdHit hitAdOverlay(const AdOverlayLayout& layout, vec2 point);

} // namespace tf
