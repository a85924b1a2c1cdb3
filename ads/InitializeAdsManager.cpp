/*
 * Passes the authored ids to the shared AdsManager, then starts it and hides the banners, in that
 * order.
 */
#include "ads/InitializeAdsManager.h"

namespace tf {

TF_COMPONENT(InitializeAdsManager, Component) {
    t.field("myBannerPosition", &InitializeAdsManager::myBannerPosition)
        .field("myPrimaryAppID", &InitializeAdsManager::myPrimaryAppID)
        .field("myPrimaryBannerID1", &InitializeAdsManager::myPrimaryBannerID1)
        .field("myPrimaryBannerID2", &InitializeAdsManager::myPrimaryBannerID2)
        .field("myPrimaryIntersID", &InitializeAdsManager::myPrimaryIntersID)
        .field("myPrimaryRewardedID", &InitializeAdsManager::myPrimaryRewardedID)
        .field("myVideoGameID", &InitializeAdsManager::myVideoGameID);
}

void InitializeAdsManager::awake() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    // The ids must be in place before InitializeAds, which uses them at once to start the networks
    // and request adverts.
    ads->BannerPosition = myBannerPosition;
    ads->PrimaryAppID = myPrimaryAppID;
    ads->PrimaryBannerID = myPrimaryBannerID1;
    ads->RectBannerID = myPrimaryBannerID2;
    ads->PrimaryIntersID = myPrimaryIntersID;
    ads->myPrimaryRewardedID = myPrimaryRewardedID;
    ads->VideoGameID = myVideoGameID;
    ads->InitializeAds();
    // Hiding has to follow InitializeAds, because the banners do not exist before its
    // RequestBanner call.
    ads->HidePrimaryBannerTop();
    ads->HidePrimaryBannerRectangle();
}

} // namespace tf
