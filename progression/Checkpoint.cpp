#include "progression/Checkpoint.h"

#include "platform/core/Log.h"

namespace tf {

TF_COMPONENT(Checkpoint, Component) {}

void Checkpoint::onTriggerEnter(const Collision&) {
    // No filter on what entered: any body passes the checkpoint.
    log::info("Activate");
    if (!CheckpointActivated.empty()) CheckpointActivated.notify();
}

} // namespace tf
