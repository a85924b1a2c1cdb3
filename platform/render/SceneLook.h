#pragma once
// The look of a scene beyond its objects: the sky gradient, fog and ambient light, read
// from the scene file's "settings" (colours as designers pick them: [r, g, b], [r, g, b, a]
// or "#rrggbb"; distances in metres):
//
//   "settings": {
//     "sky":     {"top": colour, "horizon": colour, "bottom": colour},
//     "fog":     {"enabled": bool, "color": colour, "start": metres, "end": metres},
//     "ambient": colour
//   }
//
// Every key is optional; a missing one keeps the default (a clear day: blue sky, light haze
// from 40 m to 180 m). The fog colour defaults to the sky's horizon so distant objects melt
// into it. A bad value is ignored with one warning naming the scene and the field.
#include "platform/core/Codec.h"
#include "platform/graphics/Atmosphere.h"
#include "platform/render/RenderFrame.h"

#include <string>

namespace tf {

struct SceneLook {
    SkyGradient sky;
    FogSettings fog;
    glm::vec3 ambient{0.38f, 0.40f, 0.45f};
};

/// Reads the look from a scene's settings object; `sceneName` names the scene in warnings.
SceneLook readSceneLook(const Json& settings, const std::string& sceneName);

/// The look of one place of a scene (its Atmosphere).
SceneLook placeLook(const Atmosphere& place);

} // namespace tf
