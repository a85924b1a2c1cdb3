#pragma once
// Destroys its entity a while after it becomes active: for effect copies (explosions,
// sparkles) that nothing else cleans up.
#include "platform/core/Reflection.h"

namespace tf {

class AutoDestroy : public Component {
public:
    float delay = 2; // seconds of game time after activation

    void start() override;
};

} // namespace tf
