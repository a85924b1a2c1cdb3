#include "airdefence/CameraManager.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace tf {

TF_COMPONENT(CameraManager, Component) {
    t.field("Camera", &CameraManager::Camera)
        .field("offset", &CameraManager::offset)
        .field("currentTarget", &CameraManager::currentTarget);
}

void CameraManager::start() { currentTarget = 0; }

void CameraManager::update() {
    auto& targets = CameraTargets;
    if (targets.empty()) return;
    const int count = int(targets.size());
    // Another manager may have shortened the list since the last frame.
    if (currentTarget < 0 || currentTarget >= count) currentTarget = 0;
    if (Input* in = world().input()) {
        if (in->getKeyDown(Key::X)) currentTarget = currentTarget + 1 > count - 1 ? 0 : currentTarget + 1;
        if (in->getKeyDown(Key::Z)) currentTarget = currentTarget - 1 < 0 ? count - 1 : currentTarget - 1;
    }
    if (!targets[size_t(currentTarget)]) {
        // The entry that moves into the removed one's place is passed over: the next frame
        // looks one further on.
        targets.erase(targets.begin() + currentTarget);
        ++currentTarget;
        if (currentTarget > int(targets.size()) - 1) currentTarget = 0;
    }
}

void CameraManager::lateUpdate() {
    auto& targets = CameraTargets;
    if (targets.empty() || currentTarget < 0 || currentTarget >= int(targets.size())) return;
    Entity* target = targets[size_t(currentTarget)].get();
    CameraComponent* cam = Camera.get();
    if (!target || !cam) return;
    Transform& t = cam->transform();
    t.setPositionAndRotation(target->transform().position() + offset, target->transform().rotation());
}

} // namespace tf
