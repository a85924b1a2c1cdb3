/*
 * Registers MeshRenderer with the reflection system, listing its shape, colour, shadow and minimap
 * fields by name; it does no drawing itself.
 */
#include "platform/graphics/MeshRenderer.h"

#include "platform/core/Reflection.h"

namespace tf {

TF_COMPONENT(MeshRenderer, Component) {
    t.field("mesh", &MeshRenderer::mesh)
        .field("color", &MeshRenderer::color)
        .field("emissive", &MeshRenderer::emissive)
        .field("unlit", &MeshRenderer::unlit)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("minimapOnly", &MeshRenderer::minimapOnly);
}

} // namespace tf
