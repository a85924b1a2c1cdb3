/*
 * Links the audio components to the engine: it records which component owns each voice and
 * listener, and once a frame brings the engine up to date. animate() frees handles whose owner is
 * gone, syncs the active sources and listeners, and then moves the clock. Components create and
 * release their handles through this class, so that the ownership lists stay in step with the
 * engine.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioBackendFactory.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipFile.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>

namespace tf {

AudioSystem::AudioSystem(bool wantDevice) : engine_(makeAudioBackend(wantDevice)) {}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : engine_(std::move(backend)) {}

AudioSystem::~AudioSystem() = default;

int AudioSystem::loadClips(const std::filesystem::path& path) {
    ClipFileResult file = loadClipFile(path); // logs each bad clip
    int added = 0;
    for (AudioClip& clip : file.clips) {
        // A repeated name leaves the clip count as it was, so comparing counts finds the clips
        // really added.
        const int before = engine_.clipCount();
        engine_.addClip(std::move(clip)); // a repeated name warns and keeps the first
        if (engine_.clipCount() > before) ++added;
    }
    log::info("audio: ", added, " clips from ", path.string(), " on the ", engine_.backendName(), " backend");
    return added;
}

AudioVoiceId AudioSystem::createVoice(ComponentId owner) {
    AudioVoiceId v = engine_.createVoice();
    voices_.push_back({owner, v});
    return v;
}

void AudioSystem::releaseVoice(AudioVoiceId voice) {
    engine_.destroyVoice(voice);
    std::erase_if(voices_, [&](const OwnedVoice& o) { return o.voice == voice; });
}

AudioListenerId AudioSystem::createListener(ComponentId owner) {
    AudioListenerId l = engine_.createListener();
    listeners_.push_back({owner, l});
    return l;
}

void AudioSystem::releaseListener(AudioListenerId listener) {
    engine_.destroyListener(listener);
    std::erase_if(listeners_, [&](const OwnedListener& o) { return o.listener == listener; });
}

void AudioSystem::animate(World& world, float) {
    // Handles are generation checked: a component that is gone reads as null, never as a
    // newer component in its slot.
    std::erase_if(voices_, [&](const OwnedVoice& o) {
        auto* source = static_cast<AudioSource*>(world.get(o.owner));
        if (!source) {
            engine_.destroyVoice(o.voice);
            return true;
        }
        // sync() must not create or release voices, since voices_ is being compacted while this
        // predicate runs.
        if (source->isActiveAndEnabled()) source->sync(engine_);
        return false;
    });
    std::erase_if(listeners_, [&](const OwnedListener& o) {
        auto* listener = static_cast<AudioListener*>(world.get(o.owner));
        if (!listener) {
            engine_.destroyListener(o.listener);
            return true;
        }
        if (listener->isActiveAndEnabled()) listener->sync(engine_);
        return false;
    });
    // Runs after the syncs, so this frame's pitch, clip and loop changes are in place before the
    // engine decides which sounds have ended.
    engine_.advance(world.time().unscaledDeltaTime());
}

} // namespace tf
