#pragma once
// The engine sound of a helicopter rig: the audio source on its entity plays louder and
// higher as the rig on its parent entity runs up (volume = force / maximum force, pitch that
// plus 0.1).
#include "platform/core/Reflection.h"

namespace tf {

class HeliSounds : public Component {
  public:
    float _heliEngineForceValue = 0;
    EntityRef _heli;

    void awake() override;
    void update() override;
};

} // namespace tf
