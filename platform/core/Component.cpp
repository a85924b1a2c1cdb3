/*
 * Forwards a component's requests to its world and scheduler, which know it by id. The pointers
 * used here are null during construction, so call these only once the component is attached.
 */
#include "platform/core/Component.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tf {

Transform& Component::transform() const { return entity_->transform(); }

void Component::setEnabled(bool on) { world_->setComponentEnabled(*this, on); }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && entity_->activeInHierarchy(); }

void Component::callLater(std::string_view op, float delay, Arg arg) {
    // Checked now, so a wrong name is logged at the call and not when it falls due.
    if (!type_->findOp(op)) {
        log::warning("cannot schedule ", type_->name, ".", op, " on ", entity_->path(), ": no such operation");
        return;
    }
    // Stores an absolute time: delay 1.5 at time 12 is due at 13.5. Negative delays count as 0.
    world_->scheduler().schedule(id_, op, world_->time().time() + (delay > 0 ? delay : 0), std::move(arg));
}

void Component::cancelCalls() { world_->scheduler().cancel(id_); }
void Component::cancelCalls(std::string_view op) { world_->scheduler().cancel(id_, op); }
bool Component::hasPendingCall() const { return world_->scheduler().pending(id_); }
bool Component::hasPendingCall(std::string_view op) const { return world_->scheduler().pending(id_, op); }

void Component::startRoutine(Routine routine) {
    // A refused routine is discarded, not kept for later activation.
    if (!entity_->activeInHierarchy()) {
        log::warning("routine of ", type_->name, " not started: ", entity_->path(), " is inactive");
        return;
    }
    world_->scheduler().start(id_, std::move(routine));
}

void Component::stopAllRoutines() { world_->scheduler().stopRoutines(id_); }

} // namespace tf
