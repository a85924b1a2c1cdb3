#pragma once
// A visible primitive shape with a colour material. Models are trees of these.
#include "platform/core/Reflection.h"
#include "platform/core/Math.h"

namespace tf {

enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Cone, Plane };

class MeshRenderer : public Component {
public:
    PrimitiveShape mesh = PrimitiveShape::Box;
    Color color{0.8f, 0.8f, 0.8f, 1};
    Color emissive{0, 0, 0, 1};
    bool unlit = false;
    bool castShadows = true;
    /// Shown in the minimap only (markers), not in the main view.
    bool minimapOnly = false;
};

} // namespace tf

TF_ENUM_NAMES(tf::PrimitiveShape, "Box", "Sphere", "Capsule", "Cylinder", "Cone", "Plane");
