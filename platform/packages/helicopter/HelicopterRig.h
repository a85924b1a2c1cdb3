#pragma once
// A simple rigid-body helicopter: the collective asks for a climb rate (0 holds the height,
// 1 climbs at climbRate, -1 sinks at it), the engine's force runs up or down towards what
// that takes (between 0 and maxEngineForce, at spoolRate) and lifts along the body's own up
// axis; a tail rotor yaws it and a cyclic tilts it, with a stabiliser that rights it when
// let go. Sound and rotor components read engineForce() against maxEngineForce.
//
//   "HelicopterRig": {"maxEngineForce": 16, "engineOn": true}
//
// Forces are per kilogram of the Rigidbody on the same entity, so the same numbers fly any
// mass: an engine force of 9.81 holds it in the air. Whatever fills `control` flies it (a
// player's input, a script, an AI).
#include "platform/core/Reflection.h"

namespace tf {

/// What the pilot asks this moment.
struct HelicopterControl {
    float collective = 0; // -1 (sink) .. 1 (climb); 0 holds the height
    float yaw = 0;        // -1 (left) .. 1 (right)
    float pitch = 0;      // -1 (nose up, back) .. 1 (nose down, ahead)
    float roll = 0;       // -1 (left) .. 1 (right)
};

class HelicopterRig : public Component {
  public:
    bool engineOn = true;
    float maxEngineForce = 16.f; // m/s² of lift at full collective
    float hoverForce = 9.81f;    // m/s² that holds it up
    float climbRate = 5.f;       // m/s at full collective
    float spoolRate = 6.f;       // m/s² per second the engine's force changes by
    float yawTorque = 2.f;       // rad/s² per unit of yaw
    float tiltTorque = 3.f;      // rad/s² per unit of cyclic
    float stability = 4.f;       // how hard it rights itself

    HelicopterControl control;

    /// The engine's force this moment, 0 .. maxEngineForce.
    float engineForce() const { return engineForce_; }
    float maxForce() const { return maxEngineForce; }

    void fixedUpdate() override;

  private:
    float engineForce_ = 0;
};

} // namespace tf
