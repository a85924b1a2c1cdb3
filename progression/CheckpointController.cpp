/*
 * Runs the course as an index moving forward over CheckpointsList. At start every checkpoint is
 * hidden and advanceFrom shows the first; showing one subscribes to its event, and that event
 * steps the index and advances again. CurrentCheckpoint and listenerId_ form a pair, which
 * leaveCurrent uses to hide the old checkpoint and drop its listener before another is taken on.
 */
#include "progression/CheckpointController.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(CheckpointController, Component) {
    using C = CheckpointController;
    t.field("CheckpointsList", &C::CheckpointsList)
        .field("Arrow", &C::Arrow)
        .field("CurrentCheckpoint", &C::CurrentCheckpoint)
        .field("CheckpointId", &C::CheckpointId);
    // The name is overloaded, so the cast picks the version that takes an entity.
    t.op("SetCurrentCheckpoint", static_cast<void (C::*)(EntityRef)>(&C::SetCurrentCheckpoint))
        .op("CheckpointActivated", &C::CheckpointActivated);
}

void CheckpointController::start() {
    if (CheckpointsList.empty()) return;
    if (!Arrow)
        log::warning("CheckpointController on ", entity().path(), ": no Arrow; the course runs without it");
    for (size_t i = 0; i < CheckpointsList.size(); ++i) {
        if (Checkpoint* c = CheckpointsList[i].get())
            c->entity().setActive(false);
        else
            log::warning("CheckpointController on ", entity().path(), ": CheckpointsList entry ", i,
                         " is empty");
    }
    CheckpointId = 0;
    advanceFrom(0);
}

// CheckpointId is not touched here, so after a direct call the next pass still counts on from the
// old index.
void CheckpointController::SetCurrentCheckpoint(Checkpoint* checkpoint) {
    if (!checkpoint) {
        log::warning("CheckpointController on ", entity().path(),
                     ": SetCurrentCheckpoint without a checkpoint");
        return;
    }
    // Must come before CurrentCheckpoint and listenerId_ are overwritten, or the old listener
    // could no longer be removed. It also keeps a checkpoint that is set twice from being
    // subscribed twice.
    leaveCurrent();
    CurrentCheckpoint = checkpoint;
    // The listener holds a handle, not this pointer: a destroyed controller is then skipped.
    Ref<CheckpointController> self(this);
    listenerId_ = checkpoint->CheckpointActivated.add([self] {
        if (CheckpointController* c = self.get()) c->CheckpointActivated();
    });
    if (LookAtTargetController* arrow = Arrow.get()) arrow->Target = &checkpoint->entity();
    checkpoint->entity().setActive(true);
}

void CheckpointController::SetCurrentCheckpoint(EntityRef checkpoint) {
    Entity* e = checkpoint.get();
    Checkpoint* c = e ? e->getComponent<Checkpoint>() : nullptr;
    if (e && !c) {
        log::warning("CheckpointController on ", entity().path(), ": ", e->path(), " has no Checkpoint");
        return;
    }
    // An empty reference arrives here as null and gets its warning from the other overload.
    SetCurrentCheckpoint(c);
}

void CheckpointController::CheckpointActivated() {
    ++CheckpointId;
    advanceFrom(CheckpointId);
}

void CheckpointController::leaveCurrent() {
    if (Checkpoint* current = CurrentCheckpoint.get()) {
        current->entity().setActive(false);
        current->CheckpointActivated.remove(listenerId_);
    }
    listenerId_ = 0;
}

// With entry 1 of three empty, passing checkpoint 0 asks for 1 and shows 2. After the last one,
// CheckpointId equals the list's size.
void CheckpointController::advanceFrom(int from) {
    CheckpointId = from;
    // An empty entry (already reported at start) is passed over rather than ending the course.
    while (CheckpointId < int(CheckpointsList.size()) && !CheckpointsList[CheckpointId])
        ++CheckpointId;
    if (CheckpointId < int(CheckpointsList.size())) {
        SetCurrentCheckpoint(CheckpointsList[CheckpointId].get());
        return;
    }
    // The last checkpoint was passed: CurrentCheckpoint keeps naming it.
    leaveCurrent();
    if (LookAtTargetController* arrow = Arrow.get()) arrow->entity().setActive(false);
}

} // namespace tf
