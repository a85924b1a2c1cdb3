#pragma once
// The search the two scanners share: every ScanSpeed seconds, the bodies on the Mask layers
// inside a sphere of ScanRadius around the scanner and less than half of ViewAngle away from
// its forward axis. The scanner's own position is the sphere's centre, its forward axis the
// cone's axis.
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"

#include <vector>

namespace tf {

class TargetScanner : public Component {
  public:
    float ScanSpeed = 0; // seconds of game time between searches
    float ViewAngle = 0; // full opening angle of the cone, degrees
    LayerMask Mask;
    float ScanRadius = 0;
    bool ShowGizmos = false; // development drawing only

    /// The horizontal unit direction at the scanner's yaw plus `angle` degrees.
    vec3 GetViewAngle(float angle) const;
    /// One search and what the scanner does with it.
    virtual void ScanForTarget() = 0;

  protected:
    /// Fills `found` with the accepted bodies' entities, in the physics engine's order (a body
    /// with several colliders on the searched layers is listed once per collider). A body at
    /// the scanner's very position has no direction and is skipped.
    void Search(std::vector<EntityRef>& found);
    /// Forever: wait ScanSpeed, then ScanForTarget.
    Routine ScanIteration();
};

} // namespace tf
