#pragma once
// The advert start-up component: when it first becomes active it hands its authored network ids
// to the controller, starts the networks (once per run) and keeps both banners hidden until a
// screen shows them. A second one in a later scene copies its ids again and starts nothing.
#include "ads/AdsManager.h"

#include <string>

namespace tf {

class InitializeAdsManager : public Component {
  public:
    BannerPos myBannerPosition = BannerPos::Bottom;
    std::string myPrimaryAppID;
    std::string myPrimaryBannerID1;
    std::string myPrimaryBannerID2;
    std::string myPrimaryIntersID;
    std::string myPrimaryRewardedID;
    std::string myVideoGameID;

    void awake() override;
};

} // namespace tf
