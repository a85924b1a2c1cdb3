#pragma once
// A checkpoint course: the checkpoints are shown one at a time, in list order, with the arrow
// pointing at the one shown; passing it shows the next. After the last, none is shown and the
// arrow is hidden. The course only moves forward; reloading the scene starts it again.
#include "platform/core/Reflection.h"
#include "progression/Checkpoint.h"
#include "progression/LookAtTargetController.h"

#include <vector>

namespace tf {

class CheckpointController : public Component {
  public:
    std::vector<Ref<Checkpoint>> CheckpointsList;
    Ref<LookAtTargetController> Arrow;
    Ref<Checkpoint> CurrentCheckpoint;
    int CheckpointId = 0;

    /// Hides and leaves the current checkpoint, then shows the given one, listens to it and
    /// points the arrow at it. A null checkpoint is refused with a warning.
    void SetCurrentCheckpoint(Checkpoint* checkpoint);
    /// The same by entity (the entity carrying the checkpoint), for calls by name.
    void SetCurrentCheckpoint(EntityRef checkpoint);
    /// The current checkpoint was passed: move on to the next, or end the course.
    void CheckpointActivated();

    void start() override;

  private:
    void leaveCurrent();
    /// Shows the first usable checkpoint from index `from` on, or ends the course.
    void advanceFrom(int from);
    int listenerId_ = 0;
};

} // namespace tf
