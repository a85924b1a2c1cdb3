#include "platform/packages/ads/AdOverlayLayout.h"

#include <algorithm>

namespace tf {
namespace {

/// The largest rectangle of this aspect (width / height) that fits in `area`, centred in it.
UiRect fitted(const UiRect& area, float aspect) {
    float w = std::max(area.width, 0.0f), h = std::max(area.height, 0.0f);
    if (w > h * aspect)
        w = h * aspect;
    else
        h = w / aspect;
    return {area.x + (area.width - w) * 0.5f, area.y + (area.height - h) * 0.5f, w, h};
}

UiRect bannerRect(const BannerStrip& b, vec2 screen) {
    float w = static_cast<float>(b.width > 0 ? b.width : bannerWidth(b.size));
    float h = static_cast<float>(b.height > 0 ? b.height : bannerHeight(b.size));
    // A screen narrower than the advert gets it shrunk whole, as a phone's would be.
    float s = std::min({1.0f, screen.x / w, screen.y / h});
    w *= s;
    h *= s;
    if (b.position == BannerPosition::Top) return {(screen.x - w) * 0.5f, 0, w, h};
    return {0, screen.y - h, w, h};
}

AdScreenLayout screenLayout(const FullScreenAd& ad, std::size_t index, vec2 screen) {
    AdScreenLayout l;
    l.screen = index;
    l.kind = ad.kind;
    l.backdrop = {0, 0, screen.x, screen.y};
    l.buttonLive = ad.canClose;
    float side = std::min(screen.x, screen.y);
    float margin = std::clamp(side * 0.05f, 6.0f, 40.0f);
    float button = std::clamp(side * 0.07f, 22.0f, 44.0f);

    if (ad.kind == FullScreenKind::Interstitial) {
        // A round close button in the corner, the poster in the space below it.
        l.button = {screen.x - margin - button, margin, button, button};
        float top = margin + button + margin * 0.5f;
        UiRect area{margin, top, screen.x - 2 * margin, screen.y - top - margin};
        l.card = fitted(area, area.width >= area.height ? 1.6f : 0.72f);
        return l;
    }
    // A video: the picture letterboxed above a bar with the time left and the progress.
    float bar = std::clamp(screen.y * 0.09f, 20.0f, 56.0f);
    l.card = fitted({0, 0, screen.x, screen.y - bar}, 16.0f / 9.0f);
    // The skip button sits in the picture's corner, as a player's controls do.
    float pillHeight = button * 0.8f;
    float pillWidth = std::min(pillHeight * 3.4f, l.card.width * 0.45f);
    float inset = std::min(margin, l.card.height * 0.08f);
    l.button = {l.card.x + l.card.width - inset - pillWidth, l.card.y + inset, pillWidth, pillHeight};
    float thickness = std::clamp(bar * 0.14f, 3.0f, 8.0f);
    float timeWidth = bar * 1.8f;
    l.progress = {margin + timeWidth, screen.y - bar * 0.5f - thickness * 0.5f,
                  std::max(screen.x - 2 * margin - timeWidth, 0.0f), thickness};
    l.played = ad.length > 0 ? std::clamp(ad.elapsed / ad.length, 0.0f, 1.0f) : 0.0f;
    return l;
}

} // namespace

const char* adHitName(AdHit hit) {
    switch (hit) {
    case AdHit::None:
        return "none";
    case AdHit::Covered:
        return "covered";
    case AdHit::Close:
        return "close";
    case AdHit::Advert:
        return "advert";
    }
    return "?";
}

AdOverlayLayout layoutAdOverlay(const AdOverlay& overlay, vec2 screen) {
    AdOverlayLayout out;
    screen = glm::max(screen, vec2(1.0f));
    for (std::size_t i = 0; i < overlay.banners.size(); ++i)
        out.banners.push_back({i, bannerRect(overlay.banners[i], screen)});
    for (std::size_t i = 0; i < overlay.screens.size(); ++i)
        out.screens.push_back(screenLayout(overlay.screens[i], i, screen));
    return out;
}

AdHit hitAdOverlay(const AdOverlayLayout& layout, vec2 point) {
    if (layout.covering()) {
        // Only the top advert answers; everything under it waits, even off its card.
        const AdScreenLayout& top = layout.screens.back();
        if (top.button.contains(point)) return top.buttonLive ? AdHit::Close : AdHit::Covered;
        if (top.card.contains(point)) return AdHit::Advert;
        return AdHit::Covered;
    }
    for (const AdBannerLayout& b : layout.banners)
        if (b.rect.contains(point)) return AdHit::Covered;
    return AdHit::None;
}

} // namespace tf
