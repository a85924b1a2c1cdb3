/*
 * Registers the fields of an Atmosphere under their authored names and attaches the check that
 * reports an impossible fog range.
 */
#include "platform/graphics/Atmosphere.h"

namespace tf {

TF_COMPONENT(Atmosphere, Component) {
    t.field("skyTop", &Atmosphere::skyTop)
        .field("skyHorizon", &Atmosphere::skyHorizon)
        .field("skyBottom", &Atmosphere::skyBottom)
        .field("fogColor", &Atmosphere::fogColor)
        .field("fogStart", &Atmosphere::fogStart)
        .field("fogEnd", &Atmosphere::fogEnd)
        .field("ambient", &Atmosphere::ambient)
        .check(&Atmosphere::validate);
}

std::string Atmosphere::validate(const Atmosphere& a) {
    // Negated comparisons also catch NaN, which a plain fogStart < 0 would let through.
    if (!(a.fogStart >= 0)) return "fogStart must be at least 0";
    if (!(a.fogEnd > a.fogStart)) return "fogEnd must lie beyond fogStart (the fog must end beyond where it starts)";
    return "";
}

} // namespace tf
