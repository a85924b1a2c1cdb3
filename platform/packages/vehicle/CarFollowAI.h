#pragma once
// A driver for AI cars (and tanks, or anything on a RaycastCar): drives the RaycastCar on its
// entity towards a target along a path over the scene's navigation mesh, and stops short of
// it. `speed` is its speed setting, a share of the car's topSpeed (1 = flat out, 0.3 = a
// crawl); 0 parks the car.
//
//   "CarFollowAI": {"Target": "Player", "speed": 0.6, "stoppingDistance": 8}
//
// With no Target it takes the active entity tagged `targetTag`, when one is given (looking
// again each frame while there is none). The path is planned again every repathInterval
// seconds, and at once when the target has moved more than repathDistance; without a mesh
// (or when no path is found) the car heads straight for the target. The car steers for the
// next path corner, passes it once within cornerRadius, eases off for sharp turns and, when
// it has been pushing against something for stuckTime seconds, backs away for a moment with
// the wheels turned the other way.
#include "platform/core/Reflection.h"

#include <vector>

namespace tf {

class RaycastCar;

class CarFollowAI : public Component {
  public:
    EntityRef Target;
    std::string targetTag;
    float speed = 1.f;
    float stoppingDistance = 6.f;
    float cornerRadius = 4.f;
    float fullSteerAngle = 30.f; // degrees off the aim that ask for full lock
    float repathInterval = 0.5f;
    float repathDistance = 3.f;
    float stuckTime = 1.5f;
    float backOffTime = 1.2f;

    /// Speed setting, a share of the car's top speed; negative values read as 0.
    void setSpeed(float s) { speed = s; }

    /// The corners being followed (the car's position first) and the one aimed at.
    const std::vector<vec3>& path() const { return corners_; }
    int nextCorner() const { return next_; }
    /// The target is within stoppingDistance.
    bool arrived() const { return arrived_; }

    void update() override;
    void onDisable() override;

  private:
    Entity* target();
    void plan(const vec3& from, const vec3& to);

    std::vector<vec3> corners_;
    int next_ = 0;
    float sincePlan_ = 1e9f;
    vec3 plannedTo_{0.f};
    float stuckFor_ = 0, backingFor_ = 0;
    float backSteer_ = 0;
    bool arrived_ = false;
};

} // namespace tf
