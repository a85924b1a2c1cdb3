#include "player/RobotLock.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/packages/character/ThirdPersonCamera.h"
#include "platform/packages/character/ThirdPersonController.h"
#include "player/HudOverlay.h"
#include "player/LockReticle.h"

#include <algorithm>
#include <cmath>

namespace tf {

TF_COMPONENT(RobotLock, Component) {
    using C = RobotLock;
    t.field("lockInput", &C::lockInput)
        .field("targetTags", &C::targetTags)
        .field("pickRange", &C::pickRange)
        .field("dropRange", &C::dropRange)
        .field("punchCone", &C::punchCone)
        .field("punchReach", &C::punchReach)
        .field("target", &C::target)
        .op("Lock", &C::Lock)
        .op("Unlock", &C::Unlock);
}

namespace {

float flatDistance(const vec3& a, const vec3& b) {
    return glm::length(vec2(a.x - b.x, a.z - b.z));
}

} // namespace

Entity* RobotLock::locked() const {
    Entity* t = target.get();
    return t && t->activeInHierarchy() ? t : nullptr;
}

void RobotLock::Lock() {
    const vec3 here = transform().position();
    struct Seen {
        Entity* e;
        float d;
        bool inView;
    };
    std::vector<Seen> seen;
    for (const std::string& tag : targetTags)
        for (Entity* e : world().findAllWithTag(tag)) {
            const vec3 p = e->transform().position();
            float d = flatDistance(p, here);
            if (d > pickRange) continue;
            auto v = hud::onScreen(world(), p + vec3(0, 1, 0));
            seen.push_back({e, d, !v || hud::visible(*v)});
        }
    // The first press takes what the player sees; again goes on round every enemy in range, so
    // one off to the side (out of the view that swung to the first) is reached as well.
    Entity* now = locked();
    if (!now && std::any_of(seen.begin(), seen.end(), [](const Seen& s) { return s.inView; }))
        seen.erase(std::remove_if(seen.begin(), seen.end(), [](const Seen& s) { return !s.inView; }), seen.end());
    if (seen.empty()) {
        LockReticle::noLock(world(), "NO TARGET");
        return;
    }
    std::stable_sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.d < b.d; });
    // Again: the next one out from the current target, round to the nearest.
    size_t pick = 0;
    if (now)
        for (size_t i = 0; i < seen.size(); ++i)
            if (seen[i].e == now) pick = (i + 1) % seen.size();
    target = seen[pick].e;
}

void RobotLock::Unlock() {
    target = EntityRef();
    aimCamera(nullptr);
}

void RobotLock::awake() {
    ControlBindings::apply(world(), "lockInput", lockInput);
}

void RobotLock::update() {
    if (const Input* in = world().input(); in && lockInput.down(*in)) Lock();
}

void RobotLock::lateUpdate() {
    Entity* t = target.get();
    if (t && (!t->activeInHierarchy() || flatDistance(t->transform().position(), transform().position()) > dropRange))
        Unlock();
    t = locked();
    if (!t) return;
    // Face it and move relative to it: the body's strafe turns it to the reference heading.
    if (auto* body = getComponent<ThirdPersonController>()) {
        const vec3 to = t->transform().position() - transform().position();
        if (to.x * to.x + to.z * to.z > 1e-6f) {
            body->control().referenceYaw = glm::degrees(std::atan2(to.x, to.z));
            body->control().strafe = true;
        }
    }
    aimCamera(t);
}

void RobotLock::onDisable() {
    target = EntityRef();
    aimCamera(nullptr);
}

void RobotLock::aimCamera(Entity* focus) {
    for (ThirdPersonCamera* cam : world().findComponents<ThirdPersonCamera>())
        if (cam->target.get() == &entity()) cam->focus = EntityRef(focus);
}

} // namespace tf
