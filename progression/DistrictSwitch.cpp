/*
 * Brings one district into play when its component is enabled, and reports authored data that
 * names no district or lists it among those to switch off.
 */
#include "progression/DistrictSwitch.h"

#include "platform/core/Entity.h"

namespace tf {

TF_COMPONENT(DistrictSwitch, Component) {
    t.field("district", &DistrictSwitch::district)
        .field("waypoints", &DistrictSwitch::waypoints)
        .field("otherDistricts", &DistrictSwitch::otherDistricts)
        .check(&DistrictSwitch::validate);
}

std::string DistrictSwitch::validate(const DistrictSwitch& s) {
    if (!s.district.get()) return "district names no entity";
    // The district is known to resolve by now, so an empty entry, which gives null, can't be
    // mistaken for it.
    for (const EntityRef& other : s.otherDistricts)
        if (other.get() == s.district.get()) return "otherDistricts holds the level's own district";
    return "";
}

void DistrictSwitch::onEnable() {
    // The others go first, so that the district's own registry is the one left standing.
    for (const EntityRef& other : otherDistricts)
        if (Entity* e = other.get()) e->setActive(false);
    if (Entity* e = district.get()) e->setActive(true);
    if (Entity* e = waypoints.get()) e->setActive(true);
}

} // namespace tf
