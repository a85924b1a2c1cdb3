#pragma once
// A camera's data: projection and clearing. The renderer draws from every enabled camera
// on an active entity, in depth order.
#include "platform/core/Reflection.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace tf {

enum class CameraClear { Skybox, SolidColor, DepthOnly, Nothing };

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5; // half the view height in world units
    float depth = 0;            // cameras draw in increasing depth
    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    vec4 viewport{0, 0, 1, 1};     // x, y, width, height in 0..1 of the screen
    std::string targetTexture;     // draw into a named texture (the minimap) instead of the screen

    /// Projection for a given aspect ratio (width / height).
    mat4 projection(float aspect) const;
    /// The content check: a field of view between 0 and 180 degrees, both excluded.
    static std::string validate(const Camera& camera);
    mat4 view() const;
    /// Where a world point shows on this camera's part of the screen: x and y from 0 to 1 from
    /// the top-left corner, z the distance ahead of the camera (0 or less: behind it). Points
    /// off screen give values outside 0..1.
    vec3 viewportPoint(vec3 world, float aspect) const;

    /// viewportPoint's mapping with the camera's matrices made once, for many points of one
    /// frame (the camera must not move in between).
    struct Projector {
        mat4 viewProjection{1.0f};
        vec3 position{0.0f}, forward{0.0f, 0.0f, 1.0f};
        vec4 viewport{0, 0, 1, 1};
        vec3 point(vec3 world) const;
    };
    Projector projector(float aspect) const;
};

class World;
/// The camera that draws the main view: enabled, drawing to the screen, the highest depth.
Camera* mainViewCamera(World& world);

/// The directional light of the scene (the first enabled one is used).
class Light : public Component {
public:
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    bool shadows = true;
};

} // namespace tf

TF_ENUM_NAMES(tf::CameraClear, "Skybox", "SolidColor", "DepthOnly", "Nothing");
