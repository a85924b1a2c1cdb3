#pragma once
// pointer presses and the back key for the ad networks' overlay,
// ahead of the game. A press that lands on the overlay (see AdOverlayLayout.h) is the
// overlay's, and so is its release: a release on the same close button or advert card as the
// press closes or opens it, as a button does. While a full-screen advert is up every press is
// the overlay's, so nothing behind it is clicked; in the advert's first moments in view
// (AdNetworks::kTapGuardSeconds) such a press does nothing at all.
//
// A world without an AdNetworks system has no overlay: everything goes to the game.
#include "platform/core/Math.h"
#include "platform/packages/ads/AdOverlayLayout.h"

namespace tf {

class World;

class AdOverlayInput {
  public:
    /// A pointer goes down; true when the overlay takes it (the game must not see it).
    bool pointerDown(World& world, vec2 point, vec2 screen);
    /// A pointer is released; true when its press was the overlay's.
    bool pointerUp(World& world, vec2 point, vec2 screen);
    /// Forgets a press (the window lost the pointer).
    void release() { held_ = false; }

    /// A full-screen advert is up: the game's widgets and keys wait behind it.
    static bool covering(World& world);
    /// The back key while a full-screen advert is up: its close or skip button, when the
    /// button is there. True when the key was the overlay's (an advert is up).
    static bool back(World& world);

  private:
    bool held_ = false;
    AdHit pressed_ = AdHit::None;
};

} // namespace tf
