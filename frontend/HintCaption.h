#pragma once
// The words of a hint: its Text (and its own backing Image) show only while the hint image it
// belongs to (the Image on the parent entity) is enabled, so that switching the image
// switches the whole hint.
#include "platform/core/Reflection.h"

namespace tf {

class HintCaption : public Component {
  public:
    void lateUpdate() override;
};

} // namespace tf
