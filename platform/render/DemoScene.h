#pragma once
// A small fixed scene for checking pictures by eye and in tests: grass, crates, rocks,
// trees, a soldier, particles, fog and sky, seen by a perspective camera.
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/RenderFrame.h"

namespace tf {

/// Builds the demo frame, adding the meshes and materials it needs (idempotent).
/// `time` in seconds moves the particles.
RenderFrame buildDemoFrame(MeshLibrary& meshes, MaterialLibrary& materials, float time = 0.0f);

} // namespace tf
