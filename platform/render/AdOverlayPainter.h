#pragma once
// Private to platform/render: draws the ad networks' overlay (see AdOverlay.h) over the frame
// with Dear ImGui, on top of the UI, where AdOverlayLayout puts it. The adverts are
// placeholders made up here: a coloured card with an "Advertisement" label, a made-up
// product, its line and a call to action, picked by the unit or placement id so that each
// advert keeps its look. Videos play a gently moving picture above a progress bar.
#include "platform/core/Math.h"
#include "platform/packages/ads/AdOverlay.h"
#include "platform/packages/ads/AdOverlayLayout.h"

namespace tf {

class Window;

class AdOverlayPainter {
  public:
    explicit AdOverlayPainter(Window& window) : window_(window) {}

    /// Between Window::beginUi and endUi; `screen` in window units.
    void draw(const AdOverlay& overlay, vec2 screen);

  private:
    void banner(const BannerStrip& strip, const UiRect& r);
    void interstitial(const FullScreenAd& ad, const AdScreenLayout& l);
    void video(const FullScreenAd& ad, const AdScreenLayout& l);

    Window& window_;
};

} // namespace tf
