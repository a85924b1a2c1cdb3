#pragma once
// How far the player can see through a camera: the fog's end in the scene in play, at the
// quality level in play, never beyond the camera's far plane (the renderer ends the fog just
// before it). Things past it are lost in the fog. Works headless, from the same settings the
// renderer reads.
namespace tf {

class World;
class Camera;

/// The distance in metres beyond which nothing is made out through `camera`.
float sightRange(World& world, const Camera& camera);

} // namespace tf
