#pragma once
// The place a level is played in. The gameplay scene holds several districts side by side,
// all active when the scene loads (so that one navigation mesh, baked with the game, covers
// them all); each level's root carries a DistrictSwitch that, when the level controller
// switches the level on, keeps only its own district active: the others stop drawing,
// colliding and thinking. `waypoints` is the district's patrol registry, authored inactive so
// that it registers as the scene's only one when its district comes into play.
#include "platform/core/Reflection.h"

#include <string>
#include <vector>

namespace tf {

class DistrictSwitch : public Component {
  public:
    EntityRef district;                  // the district this level is played in
    EntityRef waypoints;                 // its patrol registry, switched on with it (optional)
    std::vector<EntityRef> otherDistricts; // switched off

    void onEnable() override;

    /// The first problem of authored values: a district is named, and not among the others.
    static std::string validate(const DistrictSwitch& s);
};

} // namespace tf
