/*
 * Lets the clip's own length pace the steps: the next one starts only after the source has gone
 * quiet.
 */
#include "player/FootSteps.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

namespace tf {

TF_COMPONENT(FootSteps, Component) {
    t.field("rigidbody", &FootSteps::rigidbody).field("speed", &FootSteps::speed).field("audio", &FootSteps::audio);
}

void FootSteps::awake() {
    audio = getComponent<AudioSource>();
    rigidbody = getComponent<Rigidbody>();
}

void FootSteps::update() {
    Rigidbody* rb = rigidbody.get();
    AudioSource* a = audio.get();
    if (!rb || !a) return;
    speed = glm::length(rb->velocity());
    // The speed includes vertical motion, so a fall counts as well. When the body stops, a step
    // already playing runs to its end.
    if (speed > 0.5f && !a->isPlaying()) {
        a->setVolume(world().random().range(0.6f, 0.8f));
        a->setPitch(world().random().range(0.8f, 1.1f));
        a->play();
    }
}

} // namespace tf
