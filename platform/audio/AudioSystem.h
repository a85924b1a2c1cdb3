#pragma once
// The world's sound: owns the AudioEngine with its clips, and the voices and listeners of
// the AudioSource and AudioListener components, which find it through
// world().system<AudioSystem>(). Add it before scenes load so play-on-awake sources find it.
//
// Clock: frame step 6 moves the engine on by the world's unscaled frame step, not the scaled
// one. Sounds are not slowed or held by the time scale: a sound started behind the paused
// game or a result panel (time scale 0 or 0.0001) still plays to its end, and isPlaying()
// agrees with what the device is heard doing. The game silences those screens with the
// global listener volume instead.
#include "platform/audio/AudioEngine.h"
#include "platform/core/Handle.h"
#include "platform/core/WorldSystem.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace tf {

class AudioSystem : public WorldSystem {
  public:
    /// The engine gets the device backend when `wantDevice` and one is registered, else the
    /// silent one (and falls back to silent when the device does not open).
    explicit AudioSystem(bool wantDevice = false);
    /// A given backend (tests).
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    AudioEngine& engine() { return engine_; }
    const AudioEngine& engine() const { return engine_; }

    /// Synthesises a clip file into the engine. Bad clips (and an unreadable file) are
    /// logged and skipped; returns the number of clips added.
    int loadClips(const std::filesystem::path& path);
    /// The same, but takes the clips from a bank made from this very file (<stem>.bank, see
    /// ClipBank.h) in the first of `bankFolders` that holds one; a stale or damaged bank is
    /// passed over (with a log line) and the file synthesised after all.
    int loadClips(const std::filesystem::path& path, const std::vector<std::filesystem::path>& bankFolders);

    /// The global listener volume, clamped to [0, 1] (the game sets 0 behind its pause and
    /// result panels).
    void setListenerVolume(float volume) { engine_.setListenerVolume(volume); }
    float listenerVolume() const { return engine_.listenerVolume(); }

    /// Syncs settings and poses of sources and listeners on active entities, then advances
    /// the engine clock by the world's unscaled frame step (`dt`, scaled, is not used).
    void animate(World& world, float dt) override;

    // For the components: voices and listeners owned by a component. Ones whose component
    // has gone without its destroy hook (torn down with a discarded hierarchy) are freed at
    // the next animate.
    AudioVoiceId createVoice(ComponentId owner);
    void releaseVoice(AudioVoiceId voice);
    AudioListenerId createListener(ComponentId owner);
    void releaseListener(AudioListenerId listener);

  private:
    int addClips(std::vector<AudioClip>& clips);

    struct OwnedVoice {
        ComponentId owner;
        AudioVoiceId voice;
    };
    struct OwnedListener {
        ComponentId owner;
        AudioListenerId listener;
    };

    AudioEngine engine_;
    std::vector<OwnedVoice> voices_;
    std::vector<OwnedListener> listeners_;
};

} // namespace tf
