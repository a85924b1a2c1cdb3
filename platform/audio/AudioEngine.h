#pragma once
// The mixer-side model of the game's sound: clips, voices (what an audio source plays) and
// listeners. It decides what is playing from its own clock, which the caller advances, so
// the game's idea of "is playing" never depends on a device. Whether that clock runs on
// scaled or unscaled time is the caller's choice: with scaled time, a time scale of 0
// passes dt 0 and nothing ends until time runs again (the device itself keeps rendering
// what it was given). Handles to destroyed voices or listeners are ignored.
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tf {

struct AudioVoiceId {
    uint32_t index = 0;
    uint32_t gen = 0; // 0 never names a live voice
    explicit operator bool() const { return gen != 0; }
    bool operator==(const AudioVoiceId&) const = default;
};

struct AudioListenerId {
    uint32_t index = 0;
    uint32_t gen = 0;
    explicit operator bool() const { return gen != 0; }
    bool operator==(const AudioListenerId&) const = default;
};

class AudioEngine {
  public:
    static constexpr float kMinPitch = 0.01f;
    static constexpr float kMaxPitch = 10.0f;
    /// Beyond this many one-shots on a voice the oldest is cut (rapid fire stays bounded).
    static constexpr int kMaxOneShotsPerVoice = 16;

    /// Starts on the silent backend.
    AudioEngine();
    explicit AudioEngine(std::unique_ptr<AudioBackend> backend);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    /// Opens `backend` and moves every clip and playing sound onto it. When it does not
    /// open, logs one warning and uses the silent backend instead (returns false).
    bool setBackend(std::unique_ptr<AudioBackend> backend);
    const char* backendName() const { return backend_->name(); }
    const AudioBackend& backend() const { return *backend_; }

    // Clips. Names are unique: adding a name again keeps the first clip (with a warning).
    AudioClipId addClip(AudioClip clip);
    AudioClipId findClip(std::string_view name) const;
    /// Null for an unknown id.
    const AudioClip* clip(AudioClipId id) const;
    int clipCount() const { return int(clips_.size()); }

    // Voices.
    AudioVoiceId createVoice();
    void destroyVoice(AudioVoiceId v);
    bool isValid(AudioVoiceId v) const { return voice(v) != nullptr; }
    int voiceCount() const { return liveVoices_; }

    /// A different clip stops the voice's main clip (one-shots carry on).
    void setClip(AudioVoiceId v, AudioClipId clip);
    AudioClipId clipOf(AudioVoiceId v) const;
    /// Clamped to [0, 1]; non-finite values are ignored.
    void setVolume(AudioVoiceId v, float volume);
    float volume(AudioVoiceId v) const;
    /// Playback speed (and so length: a clip lasts length / pitch). Clamped to
    /// [kMinPitch, kMaxPitch]; non-finite values are ignored.
    void setPitch(AudioVoiceId v, float pitch);
    float pitch(AudioVoiceId v) const;
    /// A muted voice keeps playing (and its clock running), unheard.
    void setMute(AudioVoiceId v, bool mute);
    bool mute(AudioVoiceId v) const;
    void setLoop(AudioVoiceId v, bool loop);
    bool loop(AudioVoiceId v) const;
    /// Spatial voices are attenuated by their distance to the listener; others (music,
    /// interface sounds) are heard as they are. Off by default.
    void setSpatial(AudioVoiceId v, bool spatial);
    bool spatial(AudioVoiceId v) const;
    void setPosition(AudioVoiceId v, const vec3& position);
    vec3 position(AudioVoiceId v) const;
    /// Full volume up to `minDistance`, then minDistance / distance, held from `maxDistance`.
    void setDistanceRange(AudioVoiceId v, float minDistance, float maxDistance);

    /// Plays the voice's clip from the start (restarting it if playing). False when the
    /// voice has no clip or it is empty.
    bool play(AudioVoiceId v);
    /// Stops the main clip and every one-shot of the voice.
    void stop(AudioVoiceId v);
    /// Plays `clip` once at volume × volumeScale alongside whatever the voice plays,
    /// following the voice's pitch, mute and position. Never loops.
    bool playOneShot(AudioVoiceId v, AudioClipId clip, float volumeScale = 1.0f);
    /// Whether the main clip is playing (one-shots are counted apart).
    bool isPlaying(AudioVoiceId v) const;
    int oneShotCount(AudioVoiceId v) const;
    /// The clips of the one-shots still playing, oldest first.
    std::vector<AudioClipId> oneShotClips(AudioVoiceId v) const;
    /// Seconds into the main clip (0 when it is not playing).
    float time(AudioVoiceId v) const;
    /// The gain the main clip is heard at: volume, mute, distance and listener together.
    float effectiveGain(AudioVoiceId v) const;

    // Listeners. The earliest created enabled listener hears; with none enabled (or none at
    // all) the game is silent.
    AudioListenerId createListener();
    void destroyListener(AudioListenerId l);
    void setListenerEnabled(AudioListenerId l, bool enabled);
    bool listenerEnabled(AudioListenerId l) const;
    void setListenerPose(AudioListenerId l, const vec3& position, const quat& rotation);
    bool hasActiveListener() const { return activeListener() != nullptr; }
    /// The global listener volume, clamped to [0, 1].
    void setListenerVolume(float volume);
    float listenerVolume() const { return listenerVolume_; }

    /// Moves the clock on by dt seconds: non-looping sounds whose time is up stop. dt 0 (or
    /// a negative or non-finite dt) ends nothing. Also notices a lost device.
    void advance(float dt);

  private:
    struct Sound {
        uint64_t key = 0;
        AudioClipId clip;
        float time = 0;
        float volumeScale = 1;
    };
    struct Voice {
        uint32_t gen = 1;
        bool alive = false;
        AudioClipId clip;
        float volume = 1, pitch = 1;
        bool mute = false, loop = false, spatial = false;
        vec3 position{0};
        float minDistance = 1, maxDistance = 500;
        bool playing = false;
        Sound main;
        std::vector<Sound> oneShots;
    };
    struct Listener {
        uint32_t gen = 1;
        bool alive = false, enabled = true;
        uint64_t order = 0;
        vec3 position{0};
        quat rotation{1, 0, 0, 0};
    };

    Voice* voice(AudioVoiceId v);
    const Voice* voice(AudioVoiceId v) const;
    Listener* listener(AudioListenerId l);
    const Listener* listener(AudioListenerId l) const;
    const Listener* activeListener() const;
    float clipLength(AudioClipId id) const;
    AudioSoundParams params(const Voice& v, const Sound& s, bool loop) const;
    void startSound(Voice& v, Sound& s, bool loop);
    void updateSounds(const Voice& v);
    void stopMain(Voice& v);
    void pushListener();
    void useSilentBackend();

    std::unique_ptr<AudioBackend> backend_;
    std::deque<AudioClip> clips_; // id value = index + 1; deque keeps clip() pointers valid
    std::unordered_map<std::string, AudioClipId> clipsByName_;
    std::vector<Voice> voices_;
    std::vector<uint32_t> freeVoices_;
    int liveVoices_ = 0;
    std::vector<Listener> listeners_;
    std::vector<uint32_t> freeListeners_;
    uint64_t nextListenerOrder_ = 1;
    uint64_t nextSoundKey_ = 1;
    float listenerVolume_ = 1;
};

} // namespace tf
