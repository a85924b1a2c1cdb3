/*
 * Draws a ring over the locked target and a timed message when there is no lock. start() builds
 * both widgets hidden; lateUpdate() then asks lockedTarget() afresh each frame and places, sizes
 * or hides the ring. noLock() is the entry for other code: it sets the text and an end time, and
 * lateUpdate() hides the cue once that time has come.
 */
#include "player/LockReticle.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/HudOverlay.h"
#include "player/MissileLauncher.h"
#include "player/RobotLock.h"

namespace tf {

TF_COMPONENT(LockReticle, Component) {
    using C = LockReticle;
    t.field("noLockSound", &C::noLockSound)
        .field("cueTime", &C::cueTime)
        .field("reticleShown", &C::reticleShown)
        .field("cueText", &C::cueText);
}

void LockReticle::noLock(World& world, const char* text) {
    auto* r = world.findComponent<LockReticle>();
    if (!r) return;
    r->cueText = text;
    // Unscaled time lets the cue expire while the game is paused or slowed; a second call during
    // the cue restarts its time.
    r->cueUntil_ = world.time().unscaledTime() + r->cueTime;
    if (Text* t = r->cue_.get()) {
        t->text = text;
        t->entity().setActive(true);
    }
    if (auto* a = r->getComponent<AudioSource>(); a && !r->noLockSound.empty()) a->playOneShot(r->noLockSound);
}

void LockReticle::start() {
    ring_ = Ref<Image>(hud::image(world(), entity(), "Lock Reticle", "reticle", {1, 0.3f, 0.2f, 0.95f}, {64, 64}));
    ring_->entity().setActive(false);
    Text* cue = hud::text(world(), entity(), "No Lock", 26, {1, 0.55f, 0.35f, 1}, {360, 40});
    hud::pin(cue->entity(), {0.5f, 0.5f}, {0, 64});
    cue->entity().setActive(false);
    cue_ = Ref<Text>(cue);
}

// Robot locks come before launchers, and the first one with a target wins. Each findComponents
// call must replace the list's contents, as the loop after it casts every entry to a single type.
Entity* LockReticle::lockedTarget() const {
    // Every frame: the list's memory is kept from call to call.
    thread_local std::vector<Component*> found;
    world().findComponents(typeInfoOf<RobotLock>(), found);
    for (Component* c : found)
        if (auto* lock = static_cast<RobotLock*>(c); lock->enabled())
            if (Entity* t = lock->locked()) return t;
    world().findComponents(typeInfoOf<MissileLauncher>(), found);
    for (Component* c : found)
        if (auto* l = static_cast<MissileLauncher*>(c); l->enabled() && l->targetLocked)
            if (Entity* t = world().findWithTag(l->targetName)) return t;
    return nullptr;
}

void LockReticle::lateUpdate() {
    Entity* t = lockedTarget();
    // Cleared first, so no target, no camera or a point off screen all leave the ring hidden.
    reticleShown = false;
    reticleTarget = {};
    if (t)
        if (auto v = hud::onScreen(world(), t->transform().position() + vec3(0, 1.3f, 0)); v && hud::visible(*v)) {
            reticleShown = true;
            reticleTarget = t->id();
            if (Image* ring = ring_.get()) {
                hud::pin(ring->entity(), {v->x, v->y});
                // Nearer targets get a wider ring.
                float size = std::clamp(900.0f / std::max(v->z, 1.0f), 44.0f, 120.0f);
                // The size is 900 / distance held within 44..120: 90 units at 10, 120 at 5 (180
                // before the clamp) and 44 at 30.
                hud::resize(ring->entity(), {size, size});
            }
        }
    if (Image* ring = ring_.get()) ring->entity().setActive(reticleShown);
    if (world().time().unscaledTime() >= cueUntil_) {
        cueText.clear();
        if (Text* c = cue_.get()) c->entity().setActive(false);
    }
}

} // namespace tf
