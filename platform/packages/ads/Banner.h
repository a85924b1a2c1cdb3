#pragma once
// A banner of the primary ad network: a strip in a fixed size and screen position. Like a
// real banner it shows itself once loaded unless it has been hidden.
#include "platform/packages/ads/AdLoad.h"
#include "platform/packages/ads/AdOverlay.h"

#include <string>

namespace tf {

class PrimaryAdNetwork;

class Banner {
  public:
    /// Made by PrimaryAdNetwork::createBanner.
    Banner(PrimaryAdNetwork* network, std::string unitId, BannerSize size, BannerPosition position);
    ~Banner();
    Banner(const Banner&) = delete;
    Banner& operator=(const Banner&) = delete;

    void load(const LoadRequest& request);
    void show();
    void hide();
    /// Takes the banner off the screen for good; later calls do nothing.
    void destroy();

    const std::string& unitId() const { return unitId_; }
    BannerSize size() const { return size_; }
    BannerPosition position() const { return position_; }
    bool isLoaded() const { return load_.loaded(); }
    bool isLoading() const { return load_.loading(); }
    bool isHidden() const { return hidden_; }
    bool isDestroyed() const { return destroyed_; }
    /// Loaded, not hidden, not destroyed: the strip is on screen.
    bool onScreen() const { return load_.loaded() && !hidden_ && !destroyed_; }

  private:
    friend class PrimaryAdNetwork;
    void step(float seconds);

    PrimaryAdNetwork* network_; // null once the network is gone
    std::string unitId_;
    BannerSize size_;
    BannerPosition position_;
    AdLoad load_;
    bool hidden_ = false;
    bool destroyed_ = false;
};

} // namespace tf
