#pragma once
// Turns its entity towards Target after all per-frame work: gradually (by damping times the
// frame step) when smooth, else at once with world up as up. A target at the entity's own
// position gives no direction, so the rotation is kept.
#include "platform/core/Reflection.h"

namespace tf {

class LookAtTargetController : public Component {
  public:
    EntityRef Target;
    bool smooth = true;
    float damping = 6;

    void lateUpdate() override;
};

} // namespace tf
