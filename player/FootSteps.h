#pragma once
// Plays a step sound while a body moves: each frame in which the body on its entity goes
// faster than 0.5 m/s and the audio source on its entity is not playing, the source plays
// its clip at a volume of 0.6 to 0.8 and a pitch of 0.8 to 1.1, drawn at random.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

namespace tf {

class Rigidbody;
class AudioSource;

class FootSteps : public Component {
  public:
    Ref<Rigidbody> rigidbody;
    float speed = 0;
    Ref<AudioSource> audio;

    void awake() override;
    void update() override;
};

} // namespace tf
