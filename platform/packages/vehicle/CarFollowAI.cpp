/*
 * Drives the car on its entity towards a target by writing throttle, steer and brake into the
 * car's control each frame. An update first handles having no target and having arrived, then
 * refreshes the path and picks a corner to aim at, and last either continues backing off or steers
 * for that corner. The timers for planning, being stuck and backing off carry over between frames.
 */
#include "platform/packages/vehicle/CarFollowAI.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/nav/NavPathCorners.h"
#include "platform/packages/vehicle/RaycastCar.h"

#include <algorithm>
#include <cmath>

namespace tf {

TF_COMPONENT(CarFollowAI, Component) {
    using C = CarFollowAI;
    t.field("Target", &C::Target)
        .field("targetTag", &C::targetTag)
        .field("speed", &C::speed)
        .field("stoppingDistance", &C::stoppingDistance)
        .field("cornerRadius", &C::cornerRadius)
        .field("fullSteerAngle", &C::fullSteerAngle)
        .field("repathInterval", &C::repathInterval)
        .field("repathDistance", &C::repathDistance)
        .field("stuckTime", &C::stuckTime)
        .field("backOffTime", &C::backOffTime);
    t.op("setSpeed", &C::setSpeed);
}

namespace {
float flatDistance(const vec3& a, const vec3& b) {
    return glm::length(vec2(a.x - b.x, a.z - b.z));
}
constexpr float kRadToDeg = 180.f / 3.14159265f;
} // namespace

Entity* CarFollowAI::target() {
    if (!Target && !targetTag.empty()) Target = EntityRef(world().findWithTag(targetTag));
    return Target.get();
}

void CarFollowAI::plan(const vec3& from, const vec3& to) {
    next_ = 1;
    sincePlan_ = 0;
    plannedTo_ = to;
    // Where the path ends short, the target itself is the last aim.
    pathCorners(world(), from, to, corners_);
}

void CarFollowAI::update() {
    RaycastCar* car = getComponent<RaycastCar>();
    if (!car) return;
    VehicleControl& c = car->control;
    Entity* t = target();
    // A speed that is negative, infinite or not a number counts as 0, which holds the car on the
    // brake below.
    const float setting = std::isfinite(speed) ? std::max(speed, 0.f) : 0.f;
    if (!t || setting <= 0.f) {
        c.throttle = 0, c.steer = 0, c.brake = 1;
        arrived_ = false;
        return;
    }
    const float dt = world().time().deltaTime();
    const Transform& self = transform();
    const vec3 at = self.position(), goal = t->transform().position();

    arrived_ = flatDistance(at, goal) <= stoppingDistance;
    if (arrived_) {
        c.throttle = 0, c.steer = 0, c.brake = 1;
        stuckFor_ = backingFor_ = 0;
        return;
    }
    sincePlan_ += dt;
    // Plans again when there is no path, when the path is old, or when the target has strayed from
    // where it was planned to.
    if (corners_.empty() || sincePlan_ >= repathInterval || flatDistance(goal, plannedTo_) > repathDistance)
        plan(at, goal);
    // Stops at the last corner, so that one stays the aim however close the car gets.
    while (next_ < int(corners_.size()) - 1 && flatDistance(at, corners_[next_]) < cornerRadius)
        ++next_;
    // A path of one corner leaves next_ at 1, past its end; the min brings the index back to 0.
    const vec3 aim = corners_[std::min<size_t>(next_, corners_.size() - 1)];

    // Signed angle from the car's heading to the aim, positive to the right.
    const vec3 to = aim - at;
    const float ahead = glm::dot(to, self.forward()), aside = glm::dot(to, self.right());
    const float angle = std::atan2(aside, ahead) * kRadToDeg;
    const float fullLock = std::max(fullSteerAngle, 1.f);

    // Sits after the planning, so the path stays current while the car reverses.
    if (backingFor_ > 0) {
        backingFor_ -= dt;
        c.throttle = -0.6f, c.brake = 0, c.steer = backSteer_;
        return;
    }
    // Slower into sharp turns; a P-controller on the wanted speed.
    const float turn = std::clamp(std::abs(angle) / 90.f, 0.f, 1.f);
    // An aim 45 degrees off gives a turn of 0.5 and 70% of the set speed; from 90 degrees on it is
    // 40%.
    const float wanted = setting * car->topSpeed * (1.f - 0.6f * turn);
    const float v = car->forwardSpeed();
    c.steer = std::clamp(angle / fullLock, -1.f, 1.f);
    // Full throttle from 2 below the wanted speed, easing to none at it; the brake waits until 2
    // above, so the car coasts in between.
    c.throttle = std::clamp((wanted - v) * 0.5f, 0.f, 1.f);
    c.brake = v > wanted + 2.f ? 0.3f : 0.f;

    // Pushing without getting anywhere: back off, wheels the other way.
    stuckFor_ = c.throttle > 0.2f && std::abs(v) < 0.5f ? stuckFor_ + dt : 0.f;
    if (stuckFor_ > stuckTime) {
        stuckFor_ = 0;
        backingFor_ = backOffTime;
        // Chosen once from the angle at this moment and held for the whole back-off.
        backSteer_ = angle > 0 ? -1.f : 1.f;
    }
}

void CarFollowAI::onDisable() {
    // Clears the last inputs so they do not outlive this driver; the emptied path makes the next
    // update plan afresh.
    if (RaycastCar* car = getComponent<RaycastCar>()) car->control = {};
    corners_.clear();
}

} // namespace tf
