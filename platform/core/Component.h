#pragma once
// The base of every behaviour: an enabled flag, the lifecycle hooks a class overrides, and
// shortcuts to its entity, the world and the scheduler.
#include "platform/core/Arg.h"
#include "platform/core/Contact.h"
#include "platform/core/Handle.h"

#include <string>
#include <string_view>
#include <vector>

namespace tf {

class Entity;
class Transform;
class World;
struct TypeInfo;
class Routine;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    ComponentId id() const { return id_; }
    Entity& entity() const { return *entity_; }
    Transform& transform() const;
    World& world() const { return *world_; }
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    /// Enabling or disabling runs onEnable / onDisable when the entity is active.
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    template <class T> T* getComponent() const;

    /// Calls the operation `op` of this component after `delay` seconds of game time.
    void callLater(std::string_view op, float delay, Arg arg = {});
    /// Cancels every pending delayed call of this component.
    void cancelCalls();
    /// Cancels the pending delayed calls of one operation.
    void cancelCalls(std::string_view op);
    bool hasPendingCall() const;
    bool hasPendingCall(std::string_view op) const;
    /// Starts a routine owned by this component; it runs to its first wait at once.
    void startRoutine(Routine routine);
    void stopAllRoutines();

    // Lifecycle hooks. Only overridden hooks put a component on a phase list.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onContactEnter(const Collision&) {}
    virtual void onTriggerEnter(const Collision&) {}
    virtual void onDestroy() {}

private:
    friend class World;
    ComponentId id_;
    Entity* entity_ = nullptr;
    World* world_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    uint64_t order_ = 0; // creation order, for stable phase lists
};

} // namespace tf
