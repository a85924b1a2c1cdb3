#pragma once
// A third-person orbit camera: keeps its entity `distance` behind and above a target and
// looks at a point `height` above the target's feet (the look pivot). Looking round goes by
// LookControl: the mouse while its look button is held, a constant number of degrees per
// pixel; a gamepad's right stick ("Look X"/"Look Y"), a constant rate per second; a finger
// dragged over the screen ("Touch Look X"/"Touch Look Y").
//
// It never traps the view: a sphere of collisionRadius is swept from the pivot to the wanted
// spot against collisionLayers (never the target's own layer, never triggers); when something
// is in the way the camera comes in in front of it at once, and eases back out once it is
// gone. After about a second of the target moving without any look input it swings round
// behind the target's heading. With a `focus` (a locked enemy) it turns to keep the target and
// the focus both in frame.
//
// It places its entity in the frame step, after the physics steps moved the target, so a
// camera hand-over reading it later in the frame sees this frame's pose.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/packages/character/LookControl.h"

#include <string>

namespace tf {

class ThirdPersonCamera : public Component {
  public:
    EntityRef target;
    /// While `target` is empty or inactive, the active entity with this tag is followed.
    std::string targetTag;
    float distance = 6;
    float height = 1.8f;     // the look pivot, above the target's origin
    float yaw = 0;           // degrees about world up (0 looks along +z)
    float pitch = 15;        // degrees down
    float minPitch = -20, maxPitch = 65;
    LookControl look;
    float followSmooth = 12; // rate per second the pivot follows the target
    LayerMask collisionLayers{~0u}; // what blocks the view (the target's own layer never does)
    float collisionRadius = 0.35f;  // of the swept sphere, m
    float minDistance = 0.6f;       // closest it comes in, m
    float easeOut = 4;              // rate per second it goes back out once clear
    float recenterDelay = 1.0f;     // s of movement without look input before it swings behind
    float recenterRate = 3;         // rate per second of that swing
    float recenterSpeed = 0.8f;     // m/s of target movement that counts as moving
    EntityRef focus;                // kept in frame with the target while set
    float focusRate = 8;            // rate per second it turns towards the focus

    /// Distance from the pivot this frame (after any pull-in).
    float currentDistance() const { return current_; }
    /// The point the camera looks at.
    vec3 pivot() const { return pivot_; }

    /// Puts the camera straight behind the target at once.
    void SnapBehind();

    void start() override;
    void update() override;

  private:
    void place(bool snap);
    void follow(Entity& t, float dt, bool looked);
    vec3 pivot_{0.0f};
    bool hasPivot_ = false;
    float current_ = -1;
    float movingFor_ = 0;
    float speed_ = 0; // the target's, smoothed
    vec3 lastTargetAt_{0.0f};
};

} // namespace tf
