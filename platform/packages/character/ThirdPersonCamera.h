#pragma once
// A third-person orbit camera: keeps its entity `distance` behind and above a target and
// looks at a point `height` above the target's feet. The mouse (while the right button is
// held), the "Look X"/"Look Y" axes (a gamepad's right stick) and the "Touch Look X"/
// "Touch Look Y" axes (a finger dragged over the screen) turn it round the target. It never
// looks through walls: a ray cast back from the target pulls it in front of whatever is in
// between.
//
// It places its entity in the frame step, after the physics steps moved the target, so a
// camera hand-over reading it later in the frame sees this frame's pose.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <string>

namespace tf {

class ThirdPersonCamera : public Component {
  public:
    EntityRef target;
    /// While `target` is empty or inactive, the active entity with this tag is followed.
    std::string targetTag;
    float distance = 6;
    float height = 1.8f;     // the point looked at, above the target's origin
    float yaw = 0;           // degrees about world up (0 looks along +z)
    float pitch = 15;        // degrees down
    float minPitch = -20, maxPitch = 65;
    float mouseSensitivity = 3;   // degrees per unit of "Mouse X"/"Mouse Y"
    float stickSpeed = 140;       // degrees per second at full stick
    float touchSensitivity = 0.25f; // degrees per pixel dragged
    float followSmooth = 12;      // rate per second the pivot follows the target
    LayerMask collisionLayers{~0u}; // what blocks the view (the target's own layer never does)
    float collisionMargin = 0.3f;
    std::string mouseXAxis = "Mouse X", mouseYAxis = "Mouse Y";
    std::string stickXAxis = "Look X", stickYAxis = "Look Y";
    std::string touchXAxis = "Touch Look X", touchYAxis = "Touch Look Y";

    /// Puts the camera straight behind the target at once.
    void SnapBehind();

    void start() override;
    void update() override;

  private:
    void place(bool snap);
    vec3 pivot_{0.0f};
    bool hasPivot_ = false;
};

} // namespace tf
