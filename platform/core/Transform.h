#pragma once
// Position, rotation and scale relative to the parent, with the world pose cached and
// invalidated downwards when anything above changes.
#include "platform/core/Math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tf {

class Entity;
enum class Space { Self, World };

class Transform {
public:
    explicit Transform(Entity& owner) : owner_(owner) {}

    vec3 localPosition() const { return localPos_; }
    quat localRotation() const { return localRot_; }
    vec3 localScale() const { return localScale_; }
    vec3 localEulerAngles() const { return eulerFromQuat(localRot_); }
    void setLocalPosition(const vec3& p);
    void setLocalRotation(const quat& r);
    void setLocalScale(const vec3& s);
    void setLocalEulerAngles(const vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }

    vec3 position() const;
    quat rotation() const;
    vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    /// World scale without skew (the product of the scales above).
    vec3 lossyScale() const;
    void setPosition(const vec3& p);
    void setRotation(const quat& r);
    void setEulerAngles(const vec3& degrees) { setRotation(quatFromEuler(degrees)); }
    void setPositionAndRotation(const vec3& p, const quat& r);
    /// As setPositionAndRotation, but this transform is not listed in the world's watched
    /// changes: for the watching system's own moves (physics putting an entity where its body
    /// went), which it need not be told about. Its children are listed as usual.
    void setPositionAndRotationUnlisted(const vec3& p, const quat& r);

    const mat4& localToWorld() const;
    mat4 worldToLocal() const { return glm::inverse(localToWorld()); }

    vec3 forward() const { return rotation() * vec3(0, 0, 1); }
    vec3 up() const { return rotation() * vec3(0, 1, 0); }
    vec3 right() const { return rotation() * vec3(1, 0, 0); }

    vec3 transformPoint(const vec3& p) const;
    vec3 inverseTransformPoint(const vec3& p) const;
    vec3 transformDirection(const vec3& d) const { return rotation() * d; }
    vec3 inverseTransformDirection(const vec3& d) const { return glm::inverse(rotation()) * d; }

    void translate(const vec3& delta, Space space = Space::Self);
    void rotate(const vec3& eulerDegrees, Space space = Space::Self);
    void rotate(const vec3& axis, float degrees, Space space = Space::Self);
    void lookAt(const vec3& target, const vec3& worldUp = vec3(0, 1, 0));

    Entity* parent() const { return parent_; }
    /// Reparents; keeps the world pose unless keepWorldPose is false. Refuses cycles.
    bool setParent(Entity* parent, bool keepWorldPose = true);
    const std::vector<Entity*>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    Entity* child(int i) const;
    /// Descendant by relative path ("Arm/Hand"), or null.
    Entity* find(std::string_view path) const;
    int siblingIndex() const;

    /// Grows whenever this transform's world pose changes (physics sync uses it).
    uint64_t version() const;
    /// A watched transform is listed once in the world's watched changes (World::
    /// watchedChanges) when its world pose or its entity's layer changes, so that a system can
    /// visit what changed instead of everything it holds. Physics watches its entities.
    void setWatched(bool on) { watched_ = on; }
    bool watched() const { return watched_; }
    Entity& entity() const { return owner_; }

private:
    friend class World;
    friend class Entity;
    void invalidate(bool list = true);
    void refresh() const;
    /// The local pose that puts this transform at a world pose under its parent.
    void placeLocal(const vec3& p, const quat& r);
    void noteChange();

    Entity& owner_;
    Entity* parent_ = nullptr;
    std::vector<Entity*> children_;
    vec3 localPos_{0};
    quat localRot_{1, 0, 0, 0};
    vec3 localScale_{1};
    mutable mat4 world_{1};
    mutable quat worldRot_{1, 0, 0, 0};
    mutable bool dirty_ = true;
    uint64_t version_ = 0;
    bool watched_ = false;
    bool noted_ = false; // listed in the world's watched changes
};

} // namespace tf
