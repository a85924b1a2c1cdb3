#pragma once
// The sky, fog and ambient light of one place in a scene. While an entity carrying an
// enabled Atmosphere is active, the renderer uses its look instead of the scene's settings
// (the first one found wins), so a scene made of several places can give each its own time
// of day by keeping only the place in play active. The sun of a place is its own Light.
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

#include <string>

namespace tf {

class Atmosphere : public Component {
  public:
    Color skyTop{0.32f, 0.55f, 0.86f, 1};
    Color skyHorizon{0.78f, 0.87f, 0.95f, 1};
    Color skyBottom{0.55f, 0.58f, 0.56f, 1};
    Color fogColor{0, 0, 0, 0}; // alpha 0: the horizon's colour
    float fogStart = 40;         // metres
    float fogEnd = 180;          // metres, beyond fogStart
    Color ambient{0.38f, 0.40f, 0.45f, 1};

    /// The fog's colour as drawn: its own, or the horizon's when it has none.
    Color effectiveFogColor() const { return fogColor.a > 0 ? fogColor : skyHorizon; }
    /// The first problem of authored values (the fog must end beyond where it starts).
    static std::string validate(const Atmosphere& a);
};

} // namespace tf
