#include "platform/packages/ads/AdOverlayInput.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/packages/ads/AdNetworks.h"

namespace tf {
namespace {

AdHit hitAt(AdNetworks& ads, vec2 point, vec2 screen) {
    return hitAdOverlay(layoutAdOverlay(ads.overlay(), screen), point);
}

} // namespace

bool AdOverlayInput::pointerDown(World& world, vec2 point, vec2 screen) {
    AdNetworks* ads = world.system<AdNetworks>();
    if (!ads) return false;
    AdHit hit = hitAt(*ads, point, screen);
    if (hit == AdHit::None) return false;
    // A second finger on the overlay is swallowed; the first one's press stands. So is a
    // press in the advert's first moments: it was meant for what was there before.
    if (!held_) {
        held_ = true;
        pressed_ = ads->takesTaps() ? hit : AdHit::Covered;
    }
    return true;
}

bool AdOverlayInput::pointerUp(World& world, vec2 point, vec2 screen) {
    if (!held_) return false;
    held_ = false;
    AdNetworks* ads = world.system<AdNetworks>();
    if (!ads || !ads->takesTaps() || hitAt(*ads, point, screen) != pressed_) return true;
    if (pressed_ == AdHit::Close) {
        if (!ads->pressClose()) log::debug("ads: the close button was pressed before it could close");
    } else if (pressed_ == AdHit::Advert) {
        ads->pressAdvert();
    }
    return true;
}

bool AdOverlayInput::covering(World& world) {
    AdNetworks* ads = world.system<AdNetworks>();
    return ads && !ads->overlay().screens.empty();
}

bool AdOverlayInput::back(World& world) {
    if (!covering(world)) return false;
    world.system<AdNetworks>()->pressClose(); // false while the countdown runs: the key is still the advert's
    return true;
}

} // namespace tf
