#pragma once
// One gate of a checkpoint course: anything entering its trigger volume raises
// CheckpointActivated. The course controller decides what a pass means.
#include "platform/core/Reflection.h"
#include "platform/ui/UiListeners.h"

namespace tf {

class Checkpoint : public Component {
  public:
    /// Subscribers added at run time (the course controller); not scene data.
    UiListeners<> CheckpointActivated;

    void onTriggerEnter(const Collision& collision) override;
};

} // namespace tf
