#pragma once
// A character steered over the scene's navigation mesh by the world's NavigationSystem.
//
// The agent takes part while the component is enabled on an active entity: it then joins the
// crowd at the mesh point nearest the entity (moving the entity there when it moves the
// position). When no mesh is near, there is no mesh in the scene or the world has no
// navigation system, one line is logged and the agent does nothing: it reports no path
// (status invalid) and refuses destinations. Disabling the component, deactivating the entity
// or destroying it takes the agent out; enabling it again puts it back at the entity's
// position and, when it was on its way somewhere, sends it there again.
//
// Each frame (step 6, scaled time) the crowd moves the agent; with updatePosition the entity
// follows it, otherwise the entity stays where the game puts it while the agent simulates on
// (nextPosition()). With updateRotation the entity turns about +y toward the agent's velocity
// at angularSpeed degrees per second. Moving the entity by code while updatePosition is on
// warps the agent there (keeping its destination).
//
// Content fields: "speed", "acceleration", "angularSpeed", "stoppingDistance", "radius",
// "height" (metres, seconds and degrees), "updatePosition", "updateRotation", and "avoidance":
// how finely it steers round other agents, 0 off, 1 coarse, 2 normal (the default), 3 fine. Values written by
// reflection reach the crowd by the next frame; the setters apply at once.
#include "platform/core/Reflection.h"
#include "platform/nav/NavCrowd.h"

namespace tf {

class NavigationSystem;

class NavMeshAgent : public Component {
  public:
    /// Asks for a path to `target`; true when the request was taken. False (the agent then
    /// has no path) when no mesh is near the target or the agent is not on the mesh.
    bool setDestination(const vec3& target);
    /// The point last asked for (as given).
    vec3 destination() const;
    bool isStopped() const { return stopped_; }
    /// A stopped agent halts at once and keeps its path; unstopping follows it on.
    void setStopped(bool stopped);
    /// Drops the path; the agent brakes to a halt.
    void resetPath();
    /// Moves the agent (and with updatePosition the entity) to the mesh point nearest
    /// `position`, at rest and without a path. Also places an enabled agent that found no mesh
    /// when it joined. False, with the agent untouched, when no mesh is near.
    bool warp(const vec3& position);

    /// A destination was asked for and its path is not planned yet.
    bool pathPending() const;
    /// The path followed no longer leads to the destination and is being replanned.
    bool pathStale() const;
    bool hasPath() const;
    NavPathStatus pathStatus() const;
    /// Along the path to its end; infinity while pending or without a path.
    float remainingDistance() const;
    /// The velocity the agent steers toward (zero off the mesh).
    vec3 desiredVelocity() const;
    vec3 velocity() const;
    /// Where the agent is (on the mesh), whether or not the entity follows it.
    vec3 nextPosition() const;
    /// True while the agent is in the crowd.
    bool isOnNavMesh() const;

    float speed() const { return speed_; }
    void setSpeed(float speed);
    float acceleration() const { return acceleration_; }
    void setAcceleration(float acceleration);
    float angularSpeed() const { return angularSpeed_; }
    void setAngularSpeed(float degreesPerSecond);
    float stoppingDistance() const { return stoppingDistance_; }
    void setStoppingDistance(float distance);
    float radius() const { return radius_; }
    float height() const { return height_; }
    bool updatePosition() const { return updatePosition_; }
    /// Off: the entity stays put while the agent moves on. On again: the entity jumps to the
    /// agent by the next frame.
    void setUpdatePosition(bool on) { updatePosition_ = on; }
    bool updateRotation() const { return updateRotation_; }
    void setUpdateRotation(bool on) { updateRotation_ = on; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// Registers the content fields and operations (used by the type registration only).
    static void describe(TypeBuilder<NavMeshAgent>& t);

  private:
    friend class NavigationSystem;
    NavAgentParams params() const;
    /// The crowd this agent is in, or null.
    NavCrowd* crowd() const;
    /// Joins the system's crowd at `position`; false (logged) when it cannot.
    bool join(const vec3& position);
    void leave();
    void pushParams(NavCrowd& crowd);
    // The system's frame: before the crowd moves (settings, moves made by code), and after.
    void beforeStep(NavCrowd& crowd);
    void afterStep(NavCrowd& crowd, float dt);
    /// The crowd was replaced (a scene load): the agent is out of the old one.
    void dropCrowd();
    void placeEntity(const vec3& position);
    bool onTheWay(const NavCrowd& crowd) const;

    float speed_ = 3.5f;
    float acceleration_ = 8.f;
    float angularSpeed_ = 120.f;
    float stoppingDistance_ = 0.f;
    float radius_ = 0.5f;
    float height_ = 2.f;
    int avoidance_ = int(NavAvoidance::Normal);
    bool updatePosition_ = true;
    bool updateRotation_ = true;

    NavigationSystem* system_ = nullptr; // set while in a crowd
    NavAgentId id_;
    bool stopped_ = false;
    bool resume_ = false; // was on its way when it left: go on when it joins again
    bool quiet_ = false;  // why it is off the mesh has been logged already
    vec3 destination_{0.f};
    vec3 written_{0.f};         // where the entity was last put
    bool followedLast_ = false; // updatePosition at the last frame
    NavAgentParams pushed_;
};

} // namespace tf
