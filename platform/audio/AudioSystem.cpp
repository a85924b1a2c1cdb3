/*
 * Connects the components' voices and listeners to the audio engine and fills the engine with
 * clips. Clips come from a prepared bank whose key matches the clip file, or are synthesised from
 * the file itself. Components ask for a voice or listener under their own id; the per-frame pass
 * uses that id to find the component again, sync it, or free what a vanished one left behind, and
 * then moves the engine's clock.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioBackendFactory.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipBank.h"
#include "platform/audio/ClipFile.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>

namespace tf {

AudioSystem::AudioSystem(bool wantDevice) : engine_(makeAudioBackend(wantDevice)) {}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : engine_(std::move(backend)) {}

AudioSystem::~AudioSystem() = default;

// Moves the clips out, so the caller must not read them afterwards. The result comes from the
// engine's clip count growing, so a repeated name is not counted: three new clips of which two
// share a name return 2.
int AudioSystem::addClips(std::vector<AudioClip>& clips) {
    int added = 0;
    for (AudioClip& clip : clips) {
        const int before = engine_.clipCount();
        engine_.addClip(std::move(clip)); // a repeated name warns and keeps the first
        if (engine_.clipCount() > before) ++added;
    }
    return added;
}

int AudioSystem::loadClips(const std::filesystem::path& path) {
    ClipFileResult file = loadClipFile(path); // logs each bad clip
    const int added = addClips(file.clips);
    log::info("audio: ", added, " clips from ", path.string(), " on the ", engine_.backendName(), " backend");
    return added;
}

int AudioSystem::loadClips(const std::filesystem::path& path, const std::vector<std::filesystem::path>& bankFolders) {
    const std::optional<uint64_t> key = clipSourceKey(path);
    std::error_code ec;
    // A damaged or stale bank does not end the search, so a good one in a later folder is still
    // used. For sounds/game.json the name looked for is game.bank.
    for (const std::filesystem::path& folder : bankFolders) {
        if (!key) break; // the file itself is unreadable: its synthesis says so
        const std::filesystem::path bank = folder / (path.stem().string() + ".bank");
        // Passing ec makes a missing folder read as false instead of throwing.
        if (!std::filesystem::is_regular_file(bank, ec)) continue;
        ClipBankRead read = readClipBank(bank, *key);
        if (!read.error.empty()) {
            log::warning("audio: ", read.error, "; passed over");
            continue;
        }
        if (read.stale) {
            log::info("audio: ", bank.string(), " was made from another version of ", path.string(),
                      "; passed over");
            continue;
        }
        const int added = addClips(read.clips);
        log::info("audio: ", added, " clips from ", bank.string(), " (made from ", path.string(), ") on the ",
                  engine_.backendName(), " backend");
        return added;
    }
    return loadClips(path);
}

// The owner must be the id of an AudioSource, because animate casts what it finds without checking
// the type.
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

// Both lists are pruned while they are walked, so a gone owner's voice is destroyed directly on
// the engine: releaseVoice would erase from the same vector. For that reason a sync must not
// create or release voices through this system either.
void AudioSystem::animate(World& world, float) {
    // Handles are generation checked: a component that is gone reads as null, never as a
    // newer component in its slot.
    std::erase_if(voices_, [&](const OwnedVoice& o) {
        auto* source = static_cast<AudioSource*>(world.get(o.owner));
        if (!source) {
            engine_.destroyVoice(o.voice);
            return true;
        }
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
    // Comes after both syncs, so settings changed this frame are in place before the clock moves.
    engine_.advance(world.time().unscaledDeltaTime());
}

} // namespace tf
