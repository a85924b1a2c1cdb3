#pragma once
// What one graphics quality level of the project's table asks of the renderer. Entries look
//   {"name": "Full", "shadowMapSize": 2048, "shadowDistance": 80, "renderScale": 1,
//    "particleBudget": 2000, "antiAliasing": 4, "fog": true, "fogEnd": 95, "viewDistance": 0}
// shadowMapSize 0 turns shadows off; "shadowFilter" (1, 4 or 9 looks) softens their edges; viewDistance 0 keeps each camera's own far plane, and
// fog never ends beyond what a camera sees, so the cut at its far plane stays hidden. Every
// key but the name is optional (the defaults are the full look).
#include "platform/core/Codec.h"

#include <string>
#include <vector>

namespace tf {

struct QualitySettings {
    std::string name;
    int shadowMapSize = 2048;    // pixels per side; 0: no shadows
    float shadowDistance = 80;   // metres from the camera that receive shadows
    int shadowFilter = 4;        // shadow map looks per pixel: 1 (hard edges), 4 or 9 (softest)
    float renderScale = 1;       // of the window's pixels the scene is drawn at, 0.25 to 1
    int particleBudget = 2000;   // particles drawn per frame at most
    int antiAliasing = 4;        // samples per pixel: 0 (off), 2, 4 or 8
    bool fog = true;
    float fogEnd = 0;            // metres; 0 keeps the scene's own
    float viewDistance = 0;      // metres; 0 keeps each camera's far plane

    /// Reads one table entry; on a bad value returns the message naming the field.
    static std::string read(const Json& entry, QualitySettings& out);
};

/// The settings of level `index` of a table read by QualitySettings::read (the defaults for
/// an index out of range).
const QualitySettings& qualityAt(const std::vector<QualitySettings>& table, int index);

/// Where the fog ends as drawn at quality `q`: the scene's (or the place's) own `end`, capped
/// by the level's `fogEnd` only where the view is no longer than that (a scene seen far keeps
/// its fog where it put it), and, when fog is drawn, just before the nearest far plane of the
/// views that show it (`farthestSeen`, 0 for none), so nothing is seen to stop at the view's
/// edge.
float drawnFogEnd(float end, bool fogDrawn, const QualitySettings& q, float farthestSeen);

} // namespace tf
