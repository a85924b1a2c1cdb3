/*
 * Stores the local pose and derives the world pose from it on demand. Setters write local values,
 * converting world-space input through the parent's pose, then call invalidate, which marks this
 * transform and everything below it dirty. The next read goes through refresh, which brings the
 * parents up to date first. Invalidation also raises the versions and lists watched transforms in
 * the world. Changing the parent only works out the new local pose here; World::reparent makes the
 * move.
 */
#include "platform/core/Transform.h"

#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>

namespace tf {

// The flag keeps an entity from being listed twice; World::clearWatchedChanges resets it.
void Transform::noteChange() {
    if (noted_) return;
    noted_ = true;
    owner_.world().watchedChanges_.push_back(owner_.id());
}

// `list` is not handed down: the children are called with the default, so only this transform can
// stay off the watched list.
void Transform::invalidate(bool list) {
    ++version_;
    if (watched_ && list) noteChange();
    if (dirty_) {
        // Children of a dirty transform are dirty already, but their versions must move too.
        for (auto* k : children_) k->transform_.invalidate();
        return;
    }
    dirty_ = true;
    for (auto* k : children_) k->transform_.invalidate();
}

// Calling the parent's accessors refreshes it in turn, so a read climbs only as far as there are
// dirty ancestors. The rotation is cached apart from the matrix, which also carries scale.
void Transform::refresh() const {
    if (!dirty_) return;
    mat4 local = glm::translate(mat4(1), localPos_) * glm::mat4_cast(localRot_) * glm::scale(mat4(1), localScale_);
    if (parent_) {
        const Transform& p = parent_->transform_;
        world_ = p.localToWorld() * local;
        worldRot_ = glm::normalize(p.rotation() * localRot_);
    } else {
        world_ = local;
        worldRot_ = localRot_;
    }
    dirty_ = false;
}

uint64_t Transform::version() const { return version_; }

const mat4& Transform::localToWorld() const {
    refresh();
    return world_;
}

void Transform::setLocalPosition(const vec3& p) {
    localPos_ = p;
    invalidate();
}
void Transform::setLocalRotation(const quat& r) {
    localRot_ = glm::normalize(r);
    invalidate();
}
void Transform::setLocalScale(const vec3& s) {
    localScale_ = s;
    invalidate();
}

vec3 Transform::position() const { return vec3(localToWorld()[3]); }
quat Transform::rotation() const {
    refresh();
    return worldRot_;
}
vec3 Transform::lossyScale() const { return parent_ ? parent_->transform_.lossyScale() * localScale_ : localScale_; }

void Transform::setPosition(const vec3& p) {
    // The inverse parent matrix turns the world point into the parent's space, undoing its scale
    // as well as its rotation and position.
    localPos_ = parent_ ? vec3(glm::inverse(parent_->transform_.localToWorld()) * vec4(p, 1)) : p;
    invalidate();
}

void Transform::setRotation(const quat& r) {
    localRot_ = glm::normalize(parent_ ? glm::inverse(parent_->transform_.rotation()) * r : r);
    invalidate();
}

// Leaves the cached world pose as it was, so a caller must invalidate afterwards.
void Transform::placeLocal(const vec3& p, const quat& r) {
    if (parent_) {
        const Transform& up = parent_->transform_;
        localPos_ = vec3(glm::inverse(up.localToWorld()) * vec4(p, 1));
        localRot_ = glm::normalize(glm::inverse(up.rotation()) * r);
    } else {
        localPos_ = p;
        localRot_ = glm::normalize(r);
    }
}

void Transform::setPositionAndRotation(const vec3& p, const quat& r) {
    placeLocal(p, r);
    invalidate();
}

void Transform::setPositionAndRotationUnlisted(const vec3& p, const quat& r) {
    placeLocal(p, r);
    invalidate(false);
}

vec3 Transform::transformPoint(const vec3& p) const { return vec3(localToWorld() * vec4(p, 1)); }
vec3 Transform::inverseTransformPoint(const vec3& p) const { return vec3(glm::inverse(localToWorld()) * vec4(p, 1)); }

void Transform::translate(const vec3& d, Space space) {
    // For Self the offset is rotated but not scaled: one unit forward is one world unit even under
    // a scaled parent.
    setPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::rotate(const vec3& euler, Space space) {
    quat q = quatFromEuler(euler);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (space == Space::Self) setLocalRotation(localRot_ * q);
    else setRotation(q * rotation());
}

void Transform::rotate(const vec3& axis, float degrees, Space space) {
    if (glm::length(axis) < 1e-9f) return;
    quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Self) setLocalRotation(localRot_ * q);
    else setRotation(q * rotation());
}

void Transform::lookAt(const vec3& target, const vec3& worldUp) {
    vec3 d = target - position();
    // A target at this very position gives no direction to look in, so the rotation is kept.
    if (glm::length(d) < 1e-6f) return;
    setRotation(lookRotation(d, worldUp));
}

bool Transform::setParent(Entity* parent, bool keepWorldPose) {
    if (parent == parent_) return true;
    // Climbs from the new parent to its root; meeting the owner on the way would close a loop. A
    // null parent skips the walk.
    for (Entity* p = parent; p; p = p->transform_.parent_)
        if (p == &owner_) {
            log::warning("cannot parent ", owner_.path(), " under its own descendant ", parent->path());
            return false;
        }
    if (keepWorldPose) {
        // The local pose under the new parent is set before the move: the enable and disable
        // hooks the move runs must see the final pose.
        vec3 pos = position();
        quat rot = rotation();
        vec3 scale = lossyScale();
        const Transform* p = parent ? &parent->transform_ : nullptr;
        localPos_ = p ? vec3(glm::inverse(p->localToWorld()) * vec4(pos, 1)) : pos;
        localRot_ = glm::normalize(p ? glm::inverse(p->rotation()) * rot : rot);
        vec3 ps = p ? p->lossyScale() : vec3(1);
        // Worked per axis: world scale 6 under a parent scale of 2 gives local 3. Where the
        // parent's scale is 0 the world value is kept, which avoids dividing by zero.
        for (int i = 0; i < 3; ++i) localScale_[i] = ps[i] != 0 ? scale[i] / ps[i] : scale[i];
    }
    owner_.world().reparent(owner_, parent); // invalidates the cached pose before any hook
    return true;
}

Entity* Transform::child(int i) const { return i >= 0 && i < int(children_.size()) ? children_[i] : nullptr; }

Entity* Transform::find(std::string_view path) const {
    const Transform* t = this;
    Entity* found = nullptr;
    // Each round consumes one name: "Arm/Hand" matches Arm, then continues with "Hand" among its
    // children. The first child with a matching name is taken and later namesakes are not tried.
    // An empty path gives null.
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        found = nullptr;
        for (auto* k : t->children_)
            if (k->name() == head) {
                found = k;
                break;
            }
        if (!found) return nullptr;
        t = &found->transform_;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return found;
}

int Transform::siblingIndex() const {
    // Roots have no sibling list here, so they report 0.
    if (!parent_) return 0;
    auto& s = parent_->transform_.children_;
    return int(std::find(s.begin(), s.end(), &owner_) - s.begin());
}

} // namespace tf
