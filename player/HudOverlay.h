#pragma once
// Small pieces the HUD's combat overlays share: widgets made in code under an overlay root
// (they catch no pointer input), pinning a widget to a point of its parent given as fractions
// (0..1 from the top-left corner), and where a world point shows on the main view.
#include "platform/core/Math.h"
#include "platform/graphics/Camera.h"

#include <optional>
#include <string>

namespace tf {

class World;
class Entity;
class Image;
class Text;

namespace hud {

/// An image widget of `size` canvas units under `parent`, pinned to the parent's centre.
Image* image(World& world, Entity& parent, std::string name, std::string sprite, Color color, vec2 size);
/// A label of `size` canvas units under `parent`, pinned to the parent's centre.
Text* text(World& world, Entity& parent, std::string name, int fontSize, Color color, vec2 size);
/// Pins `e` (which has a RectTransform) at `at` of its parent, moved by `offset` canvas units.
void pin(Entity& e, vec2 at, vec2 offset = vec2(0.0f));
/// Resizes `e`'s rectangle.
void resize(Entity& e, vec2 size);

/// Where `p` shows on the main view: x, y from 0 to 1 from the screen's top-left corner, z the
/// distance ahead of the camera (not above 0: behind). None without a main camera.
std::optional<vec3> onScreen(World& world, vec3 p);
/// onScreen for many points of one frame: the main view's mapping, made once (none without a
/// main camera).
std::optional<Camera::Projector> screenProjector(World& world);
/// The main view camera's entity (none without one).
Entity* viewCamera(World& world);

/// Whether a viewport point is on screen and ahead of the camera.
inline bool visible(const vec3& v) {
    return v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}

} // namespace hud
} // namespace tf
