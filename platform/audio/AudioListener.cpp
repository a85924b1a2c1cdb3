/*
 * Ties one engine listener to a component's life: onEnable() makes it on first use and switches it
 * on, onDisable() only switches it off, and onDestroy() hands it back to the AudioSystem.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(AudioListener, Component) {}

AudioSystem* AudioListener::system() const {
    return world().system<AudioSystem>();
}

bool AudioListener::listening() const {
    AudioSystem* s = system();
    return s && s->engine().listenerEnabled(listener_);
}

void AudioListener::onEnable() {
    AudioSystem* s = system();
    if (!s) return;
    // Made on first enable, so among several listeners the first enabled one hears.
    if (!listener_) listener_ = s->createListener(id());
    s->engine().setListenerEnabled(listener_, true);
    // animate() does not sync disabled listeners, so after a re-enable the stored pose may be old;
    // refresh it at once.
    sync(s->engine());
}

void AudioListener::onDisable() {
    if (AudioSystem* s = system()) s->engine().setListenerEnabled(listener_, false);
}

void AudioListener::onDestroy() {
    if (AudioSystem* s = system(); s && listener_) s->releaseListener(listener_);
    listener_ = {};
}

void AudioListener::sync(AudioEngine& engine) {
    const Transform& t = transform();
    engine.setListenerPose(listener_, t.position(), t.rotation());
}

} // namespace tf
