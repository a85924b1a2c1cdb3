/*
 * Runs one launcher's cool-down, lock test and launch, with subclasses supplying the tags and the
 * reactions. update() takes the player's input unless another driver has control, counts fireTime
 * down, tests the lock and only then handles a launch, so a press is judged after this frame's
 * test. A launch spawns the missile, restarts the cool-down and drops the lock.
 */
#include "player/MissileLauncher.h"

#include "platform/core/Math.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "player/LockReticle.h"
#include "progression/GameManager.h"

namespace tf {

TF_COMPONENT(MissileLauncher, Component) {
    t.field("myMissile", &MissileLauncher::myMissile)
        .field("audio", &MissileLauncher::audio)
        .field("m", &MissileLauncher::m)
        .field("point", &MissileLauncher::point)
        .field("counter", &MissileLauncher::counter)
        .field("Radius", &MissileLauncher::Radius)
        .field("fireTime", &MissileLauncher::fireTime)
        .field("targetName", &MissileLauncher::targetName)
        .field("targetLocked", &MissileLauncher::targetLocked)
        .field("showimage", &MissileLauncher::showimage)
        .field("lockImage", &MissileLauncher::lockImage)
        .field("gameManager", &MissileLauncher::gameManager)
        .op("ShootOnButton", &MissileLauncher::ShootOnButton)
        .op("FireMissile", &MissileLauncher::FireMissile)
        .op("FindTargetInRadius", &MissileLauncher::FindTargetInRadius);
}

void MissileLauncher::start() {
    targetLocked = false;
    showimage = true;
}

void MissileLauncher::update() {
    if (!driven_) control = PlayerInput::launcher(world());
    fireTime -= world().time().deltaTime();
    FindTargetInRadius();
    if (control.launch) {
        // Reset because a driver's record is not overwritten next frame; left set, one press would
        // act again on every update.
        control.launch = false;
        launchIfLocked();
    }
}

void MissileLauncher::ShootOnButton() { launchIfLocked(); }

void MissileLauncher::launchIfLocked() {
    // No lock is possible while cooling down, so fireTime picks the cue that explains the refusal:
    // RELOADING from 1 up, NO LOCK below.
    if (!targetLocked) {
        // The press is seen and heard even when it launches nothing.
        LockReticle::noLock(world(), fireTime < kReadyBelow ? "NO LOCK" : "RELOADING");
        return;
    }
    FireMissile();
    launched();
}

void MissileLauncher::FireMissile() {
    if (Entity* source = myMissile.get()) {
        Entity* at = point.get();
        world().instantiate(*source, at ? at->transform().position() : transform().position(), quat(1, 0, 0, 0));
    }
    if (AudioSource* a = audio.get(); a && !m.empty()) a->playOneShot(m);
    // Counting down from 10, the next lock becomes possible just after 9 seconds, when fireTime
    // falls below 1.
    fireTime = kCoolDown;
    targetLocked = false;
}

void MissileLauncher::FindTargetInRadius() {
    Entity* candidate = world().findWithTag(targetName);
    findFrame();
    Entity* indicator = world().findWithTag(indicatorTag());
    if (!indicator) return;
    Animator* blink = indicator->getComponent<Animator>();
    // Switched off before the candidate is checked, so the indicator does not blink when nothing
    // carries the target's tag.
    if (blink) blink->setEnabled(false);
    if (!candidate) return;
    const vec3 to = candidate->transform().position() - transform().position();
    const float distance = glm::length(to);
    const float angle = angleBetween(transform().forward(), to);
    // All four conditions must hold, with strict limits: 9 degrees off at 100 units can lock with
    // the default Radius of 150, while 10 degrees cannot.
    const bool locked =
        angle < kLockAngle && distance < Radius && fireTime < kReadyBelow && entity().activeInHierarchy();
    if (locked) log::debug("AI Target Locked");
    targetLocked = locked;
    if (blink) blink->setEnabled(locked);
    showLock(locked);
    pointTutorial(locked);
}

void MissileLauncher::pointTutorial(bool locked) {
    GameManager* gm = gameManager.get();
    if (!gm || gm->currentLevel != tutorialLevel()) return;
    // The pointer is a field of the tutorial component on the tutorial entity.
    Entity* tutorial = gm->tutorialManager.get();
    if (!tutorial) return;
    // The tutorial component is found by reflection, through the name of its pointer field. That
    // field is written out as JSON to read the entity path it holds, and the search ends at the
    // first component that has it.
    for (Component* c : tutorial->components())
        if (const FieldInfo* f = c->type().findField(tutorialPointer())) {
            Json path = f->write(c);
            Entity* pointer = path.is_string() ? world().findByPath(path.get<std::string>()) : nullptr;
            if (pointer) pointer->setActive(locked);
            return;
        }
}

} // namespace tf
