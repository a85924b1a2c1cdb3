#pragma once
// What an enemy round or interceptor does to the player when it strikes one of the player's
// forms: `damage` hit points and a push of `force` along its flight, on the layers of
// `hitLayers` only. It acts through the struck form's WarheadHits, so it works whatever the
// round does with itself on that contact (a pooled round switches itself off at once).
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

namespace tf {

class Warhead : public Component {
  public:
    int damage = 1;
    int force = 0;
    LayerMask hitLayers; // the layers it damages; none when empty
};

} // namespace tf
